/** Reads preview content with a plain GET (no API headers); an answer outside 200-299 fails. */
export async function fetchPreview(url: string, signal?: AbortSignal): Promise<Response> {
  const response = await fetch(url, { signal, credentials: 'omit' });
  if (!response.ok) throw new Error(`Preview answered ${response.status}`);
  return response;
}
