// The two save commands as a browser can have them. Both write the report's bytes exactly as
// the desktop program writes them (code page 1251, CR LF; no bytes before the first
// calculation): no conversion on the way.
//
// - Save to file: the browser's own save dialog where it has one (`showSaveFilePicker`, the
//   time-stamped name proposed), else a download under that name. The dialog's file is written
//   through a swap file that the browser puts in place on close, so a failed write leaves what
//   was there. A cancelled dialog writes nothing and says nothing; a dialog that cannot be shown
//   gives way to the download.
// - Quick save: a download under the time-stamped name at once.

interface SaveFilePickerOptions {
    suggestedName?: string;
}
interface WritableFile {
    write(data: Uint8Array): Promise<void>;
    close(): Promise<void>;
    abort?(): Promise<void>;
}
interface SaveFileHandle {
    createWritable(): Promise<WritableFile>;
}
type SaveFilePicker = (options?: SaveFilePickerOptions) => Promise<SaveFileHandle>;

export function download(name: string, bytes: Uint8Array): void {
    const url = URL.createObjectURL(new Blob([bytes as BlobPart], { type: "application/octet-stream" }));
    const link = document.createElement("a");
    link.href = url;
    link.download = name;
    link.hidden = true;
    document.body.append(link);
    link.click();
    link.remove();
    // The browser reads the bytes when the download starts; they are let go a minute later.
    setTimeout(() => URL.revokeObjectURL(url), 60000);
}

// Resolves when the file is written or the dialog was cancelled; rejects with the browser's
// error when the file could not be written.
export async function saveWithDialog(name: string, bytes: Uint8Array): Promise<void> {
    const picker = (window as unknown as { showSaveFilePicker?: SaveFilePicker }).showSaveFilePicker;
    if (typeof picker !== "function") {
        download(name, bytes);
        return;
    }
    let handle: SaveFileHandle;
    try {
        handle = await picker.call(window, { suggestedName: name });
    } catch (error) {
        if (error instanceof DOMException && error.name === "AbortError") return;
        // A dialog the browser will not show here (a frame of another site, no user
        // activation): the download instead.
        download(name, bytes);
        return;
    }
    const file = await handle.createWritable();
    try {
        await file.write(bytes);
        await file.close();
    } catch (error) {
        await file.abort?.().catch(() => {});
        throw error;
    }
}
