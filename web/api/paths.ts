/**
 * Builds a request path, percent-encoding every interpolated identifier so that an identifier
 * can never add path segments or a query of its own.
 */
export function apiPath(strings: TemplateStringsArray, ...identifiers: string[]): string {
  return strings.reduce(
    (path, literal, index) =>
      index === 0 ? literal : path + encodeURIComponent(identifiers[index - 1] ?? '') + literal,
    '',
  );
}

/** Appends `?name=` and the encoded identifier when one is given (a non-empty text). */
export function withOptionalId(path: string, name: string, id: string | null | undefined): string {
  return id ? `${path}?${name}=${encodeURIComponent(id)}` : path;
}

/** Appends a form-encoded query when it holds any parameter. */
export function withQuery(path: string, params: URLSearchParams): string {
  const query = params.toString();
  return query ? `${path}?${query}` : path;
}

/** A text trimmed, or undefined when nothing is left, so that it is left out of a body. */
export function trimmedOrAbsent(text: string | null | undefined): string | undefined {
  const trimmed = text?.trim();
  return trimmed ? trimmed : undefined;
}
