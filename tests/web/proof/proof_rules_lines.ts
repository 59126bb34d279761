// The outcome of every stride-th input of the window's domain, computed by the web edition as
// the page computes it: through web/src/rules.ts and the WebAssembly module it loads, in Node.
// Writes the records that tests/proof/proof_check_lines checks against the exact reference
// (tests/proof/Records.h): index, the four stored results' bits, the error, the six lines with
// "," and the six lines with "." (code page 1251, the report's bytes without their CR LF),
// then "end" and the count.
//     node proof_rules_lines.mjs [--stride N]
// The domain is numbered as tests/proof/Domain.h numbers it (character, height, mass, load; the
// load fastest), its ranges and characters from the module itself, which has them from calc/.
import { writeSync } from "node:fs";
import * as rules from "../../../web/src/rules";

function strideOption(args: readonly string[]): number {
    if (args.length === 0) return 1;
    const stride = Number(args[1]);
    if (args.length !== 2 || args[0] !== "--stride" || !Number.isSafeInteger(stride) || stride < 1) {
        process.stderr.write("usage: proof_rules_lines.mjs [--stride N]\n");
        process.exit(2);
    }
    return stride;
}

// Standard output as one file descriptor, written in large blocks (a pipe that is full makes
// the write wait, or, where it does not, is tried again).
class Output {
    private block = Buffer.alloc(1 << 20);
    private used = 0;

    ascii(text: string): void {
        this.room(text.length);
        this.used += this.block.write(text, this.used, "latin1");
    }

    bytes(bytes: Uint8Array): void {
        this.room(bytes.length);
        this.block.set(bytes, this.used);
        this.used += bytes.length;
    }

    flush(): void {
        let at = 0;
        while (at < this.used) {
            try {
                at += writeSync(1, this.block, at, this.used - at);
            } catch (error) {
                if ((error as NodeJS.ErrnoException).code !== "EAGAIN") throw error;
            }
        }
        this.used = 0;
    }

    private room(size: number): void {
        if (this.used + size > this.block.length) this.flush();
        if (size > this.block.length) this.block = Buffer.alloc(size);
    }
}

const bits = new DataView(new ArrayBuffer(8));
function hexBits(value: number): string {
    bits.setFloat64(0, value);
    return (
        bits.getUint32(0).toString(16).padStart(8, "0") + bits.getUint32(4).toString(16).padStart(8, "0")
    );
}

// The six lines of a report's bytes, each without its CR LF, as tab-led cells.
function writeLines(out: Output, report: Uint8Array | null): void {
    let cells = 0;
    if (report !== null) {
        let start = 0;
        for (let i = 0; i + 1 < report.length; ++i) {
            if (report[i] === 13 && report[i + 1] === 10) {
                out.ascii("\t");
                out.bytes(report.subarray(start, i));
                ++cells;
                start = i + 2;
                ++i;
            }
        }
    }
    for (; cells < 6; ++cells) out.ascii("\t");
}

async function main(): Promise<void> {
    const stride = strideOption(process.argv.slice(2));
    await rules.ready;
    const [height, mass, load] = rules.fields as [rules.FieldSettings, rules.FieldSettings, rules.FieldSettings];
    const heights = height.max - height.min + 1;
    const masses = mass.max - mass.min + 1;
    const loads = load.max - load.min + 1;
    const inputs = rules.presets.length * heights * masses * loads;
    const out = new Output();
    let count = 0;
    for (let index = 0; index < inputs; index += stride, ++count) {
        let rest = index;
        const l = load.min + (rest % loads);
        rest = Math.floor(rest / loads);
        const m = mass.min + (rest % masses);
        rest = Math.floor(rest / masses);
        const h = height.min + (rest % heights);
        const character = Math.floor(rest / heights);
        const rescuerHeightCm = rules.presets[character]!.rescuerHeightCm;

        // As the native proof: the results once, the lines with each separator in turn; an
        // error ends the input where it came.
        const comma = rules.calculate(h, m, l, rescuerHeightCm, ",");
        const point = comma.error === null ? rules.calculate(h, m, l, rescuerHeightCm, ".") : null;
        let error = comma.error ?? "";
        const r = comma.results;
        const same = (a: rules.ScalingResults, b: rules.ScalingResults): boolean =>
            Object.is(a.sizeRatio, b.sizeRatio) &&
            Object.is(a.rescuerMassG, b.rescuerMassG) &&
            Object.is(a.rescuerLoadG, b.rescuerLoadG) &&
            Object.is(a.massToLoadPercent, b.massToLoadPercent);
        if (point !== null && !same(point.results, r)) {
            error = "the results differ between the two separators";
        }
        out.ascii(`${index}\t${hexBits(r.sizeRatio)}\t${hexBits(r.rescuerMassG)}\t${hexBits(r.rescuerLoadG)}`);
        out.ascii(`\t${hexBits(r.massToLoadPercent)}\t${error}`);
        writeLines(out, comma.report);
        writeLines(out, point?.report ?? null);
        out.ascii("\n");
    }
    out.ascii(`end\t${count}\n`);
    out.flush();
}

main().catch((error: unknown) => {
    process.stderr.write(`proof_rules_lines: ${error instanceof Error ? error.stack : String(error)}\n`);
    process.exit(1);
});
