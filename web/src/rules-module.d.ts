// The rules' WebAssembly module as web/src/rules.ts imports it: a factory that gives the
// module, its functions and its memory, once the module is ready (web/wasm).
declare module "rescuers-rules-wasm" {
    const createRescuersRules: () => Promise<unknown>;
    export default createRescuersRules;
}
