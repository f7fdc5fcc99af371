// A folder dropped on the window, built inside the page. A synthetic drag cannot carry directory
// entries, so the events' data is an object answering as the web view's does: one item whose
// entry is the folder, each folder's reader handing out two entries per call until it is empty.
// Self-contained, so that it can run in a page as it stands (Playwright, WebDriver).

/** Dispatches dragenter, dragover and drop on the page's body; `files` maps paths to texts. */
export function dispatchFolderDrop(name: string, files: Record<string, string>): void {
  type Node = { [part: string]: Node | string };
  const root: Node = {};
  for (const [path, text] of Object.entries(files)) {
    const parts = path.split('/');
    let node = root;
    for (const part of parts.slice(0, -1)) node = (node[part] ??= {}) as Node;
    node[parts.at(-1)!] = text;
  }
  const entryOf = (entryName: string, content: Node | string): unknown =>
    typeof content === 'string'
      ? {
          isFile: true,
          isDirectory: false,
          name: entryName,
          file: (done: (file: File) => void) => done(new File([content], entryName, { type: 'application/pdf' })),
        }
      : {
          isFile: false,
          isDirectory: true,
          name: entryName,
          createReader: () => {
            const children = Object.entries(content).map(([child, inner]) => entryOf(child, inner));
            return {
              readEntries: (done: (batch: unknown[]) => void) => setTimeout(() => done(children.splice(0, 2))),
            };
          },
        };
  const data = { types: ['Files'], files: [], items: [{ kind: 'file', webkitGetAsEntry: () => entryOf(name, root) }] };
  for (const type of ['dragenter', 'dragover', 'drop']) {
    const event = new DragEvent(type, { bubbles: true, cancelable: true });
    Object.defineProperty(event, 'dataTransfer', { value: data });
    document.body.dispatchEvent(event);
  }
}
