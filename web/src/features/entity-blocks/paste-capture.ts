/** One document-wide paste listener; pasted files go to the most recently shown block that captures pastes. */

type Receiver = (files: File[]) => void;
const receivers: Receiver[] = [];
let installed = false;

function onPaste(event: ClipboardEvent) {
  const files = [...(event.clipboardData?.files ?? [])];
  const receiver = receivers.at(-1);
  if (files.length === 0 || !receiver) return;
  // A paste into a field that takes files itself is left to that field.
  if (event.defaultPrevented) return;
  event.preventDefault();
  receiver(files);
}

export function claimPastes(receiver: Receiver): () => void {
  if (!installed) {
    document.addEventListener('paste', onPaste);
    installed = true;
  }
  receivers.push(receiver);
  return () => {
    const index = receivers.lastIndexOf(receiver);
    if (index >= 0) receivers.splice(index, 1);
  };
}
