/** The languages of the user interface. */
export type Locale = 'en' | 'nl';
