// The service worker: keeps every file of the site in a cache on the first visit, so that the
// page opens without a network from then on, and serves the site from that cache. A new build
// has a new list and so a new cache name: the browser installs it beside the old one, which is
// removed once the new one is active.
/// <reference lib="webworker" />

export {};
const worker = globalThis as unknown as ServiceWorkerGlobalScope;
// Put in by the build: the site's files and a digest of their contents.
declare const SITE_FILES: readonly string[];
declare const SITE_DIGEST: string;

const CACHE = `rescuers-${SITE_DIGEST}`;

worker.addEventListener("install", (event) => {
    event.waitUntil(
        caches
            .open(CACHE)
            .then((cache) => cache.addAll(SITE_FILES.map((file) => new Request(file, { cache: "reload" }))))
            .then(() => worker.skipWaiting()),
    );
});

worker.addEventListener("activate", (event) => {
    event.waitUntil(
        caches
            .keys()
            .then((names) => Promise.all(names.filter((name) => name !== CACHE).map((name) => caches.delete(name))))
            .then(() => worker.clients.claim()),
    );
});

worker.addEventListener("fetch", (event) => {
    const request = event.request;
    if (request.method !== "GET" || new URL(request.url).origin !== worker.location.origin) return;
    event.respondWith(
        caches
            .open(CACHE)
            .then((cache) => cache.match(request, { ignoreSearch: true }))
            .then((cached) => cached ?? fetch(request)),
    );
});
