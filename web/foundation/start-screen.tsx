import { MonitorIcon, MoonIcon, SunIcon } from 'lucide-react';
import { Card, CardContent, CardDescription, CardHeader } from '../ui/card';
import { Tabs, TabsList, TabsTrigger } from '../ui/tabs';
import { BrandLogo } from './brand-logo';
import { LanguageSelect } from './language-select';
import { useLocale } from './locale-provider';
import { isThemePreference } from './theme';
import { useTheme } from './theme-provider';
import { useT, type Dictionary } from './use-t';

const en = {
  title: 'Welcome to Vellumdesk',
  subtitle: 'The client portal for your agency: projects, files, reviews and approvals in one place.',
  appearance: 'Appearance',
  light: 'Light',
  dark: 'Dark',
  system: 'System',
};

const nl: Dictionary<typeof en> = {
  title: 'Welkom bij Vellumdesk',
  subtitle: 'Het klantportaal van je bureau: projecten, bestanden, reviews en goedkeuringen op één plek.',
  appearance: 'Weergave',
  light: 'Licht',
  dark: 'Donker',
  system: 'Systeem',
};

const THEME_CHOICES = [
  { value: 'light', icon: SunIcon },
  { value: 'dark', icon: MoonIcon },
  { value: 'system', icon: MonitorIcon },
] as const;

/** The first screen of the application, with the language and appearance choices of this computer. */
export function StartScreen() {
  const t = useT(en, nl);
  const { locale, setLocale } = useLocale();
  const { theme, setTheme } = useTheme();
  return (
    <main className="flex min-h-dvh items-center justify-center bg-brand-tint/40 p-6 dark:bg-background">
      <Card className="w-full max-w-md">
        <CardHeader className="items-start gap-4">
          <BrandLogo title />
          <h1 className="text-2xl leading-tight font-semibold">{t.title}</h1>
          <CardDescription>{t.subtitle}</CardDescription>
        </CardHeader>
        <CardContent className="flex flex-wrap items-center justify-between gap-3">
          <Tabs value={theme} onValueChange={(next) => isThemePreference(next) && setTheme(next)}>
            <TabsList aria-label={t.appearance}>
              {THEME_CHOICES.map(({ value, icon: Icon }) => (
                <TabsTrigger key={value} value={value}>
                  <Icon aria-hidden="true" />
                  {t[value]}
                </TabsTrigger>
              ))}
            </TabsList>
          </Tabs>
          <LanguageSelect value={locale} onValueChange={setLocale} />
        </CardContent>
      </Card>
    </main>
  );
}
