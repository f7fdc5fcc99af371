// Steps a person takes in the desktop window, shared by the desktop end-to-end tests.
import type { DesktopWindow } from './desktop-session';
import type { LocalServer } from './local-server';

/** The first button, link or menu entry whose text is exactly `text`. */
export async function control(target: DesktopWindow, text: string): Promise<string> {
  const element = await target.waitFor<Record<string, string>>(
    `return [...document.querySelectorAll('button, a, [role=menuitem]')]
       .find((element) => element.textContent.trim() === ${JSON.stringify(text)}) ?? null;`,
    `a control "${text}"`,
  );
  return Object.values(element)[0]!;
}

export const waitForPath = (target: DesktopWindow, path: string) =>
  target.waitFor(`return location.pathname === ${JSON.stringify(path)};`, `the path ${path}`);

export const waitForText = (target: DesktopWindow, text: string) =>
  target.waitFor(`return document.body.innerText.includes(${JSON.stringify(text)});`, `the text "${text}"`);

/** Signs in on the sign-in screen with the code from the local server's outbox. */
export async function signIn(target: DesktopWindow, server: LocalServer, email: string): Promise<void> {
  await waitForPath(target, '/login');
  await target.waitFor(`return !!document.querySelector('#sign-in-email');`, 'the email field');
  await target.type(await target.findCss('#sign-in-email'), email);
  await target.click(await control(target, 'Continue with email'));
  await target.waitFor(`return !!document.querySelector('#sign-in-code');`, 'the code field');
  await target.type(await target.findCss('#sign-in-code'), await server.latestCode(email));
  await target.click(await control(target, 'Verify'));
}

/** The bound portal's files page, as after sign-in or on opening a window with a stored session. */
export async function portalShown(target: DesktopWindow): Promise<void> {
  await waitForPath(target, '/files');
  await waitForText(target, 'All files');
}
