// web/src/rules.ts over the WebAssembly module, in Node: what the page gets from it is the
// desktop program's. The golden tables' calculations (errors and a failing sixth line
// included) come out with the same four results, lines and report bytes; the fields' rules,
// the names, the error box's text and the window's texts cross the module's buffers intact.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { before, describe, test } from "node:test";
import * as rules from "../../../web/src/rules";

before(async () => {
    await rules.ready;
});

// A C99 hexadecimal double ("0x1.40afeb79dc731p+4"), as the golden tables write them.
function hexDouble(text: string): number {
    const match = /^(-?)0x([01])\.?([0-9a-f]*)p([+-]\d+)$/.exec(text);
    assert.ok(match, `not a hexadecimal double: ${text}`);
    const [, sign, lead, fraction, exponent] = match as unknown as [string, string, string, string, string];
    const significand = Number(BigInt(`0x${lead}${fraction}`)) / 2 ** (4 * fraction.length);
    const value = significand * 2 ** Number(exponent);
    return sign === "-" ? -value : value;
}

describe("calculate", () => {
    const rows = readFileSync(`${process.env.RESCUERS_GOLDEN}/calculations.tsv`, "utf8")
        .split("\n")
        .filter((line) => line !== "" && !line.startsWith("#") && !line.startsWith("character\t"))
        .map((line) => line.split("\t"));

    test("gives every golden row's results, error, lines and report bytes", () => {
        assert.ok(rows.length > 3000);
        let errors = 0;
        for (const row of rows) {
            const [character, h, m, l, separator, ...rest] = row as [string, string, string, string, string];
            const results = rest.slice(0, 4);
            const error = rest[4] ?? "";
            const lines = rest.slice(5).filter((line) => line !== "");
            const where = `${row.slice(0, 5).join(" ")}`;
            const preset = rules.presets[Number(character)]!;
            const got = rules.calculate(Number(h), Number(m), Number(l), preset.rescuerHeightCm, separator);
            const stored = [got.results.sizeRatio, got.results.rescuerMassG, got.results.rescuerLoadG, got.results.massToLoadPercent];
            // A calculation that stopped before the box was cleared gives no results (0): nothing
            // reads them before the next calculation.
            if (got.lines !== null) {
                results.forEach((expected, i) => {
                    assert.notEqual(expected, "-", where);
                    assert.ok(Object.is(stored[i], hexDouble(expected)), `${where}: result ${i}`);
                });
            }
            assert.equal(got.error, error === "" ? null : error, where);
            if (error !== "") ++errors;
            if (lines.length === 0) {
                // The calculation stopped before the box was cleared: the box keeps its text.
                assert.equal(got.lines, null, where);
                assert.equal(got.report, null, where);
                continue;
            }
            assert.deepEqual(got.lines, lines, where);
            assert.deepEqual(got.report, rules.reportBytes(lines), where);
            // One byte a character, CR LF after each line.
            const size = lines.reduce((sum, line) => sum + line.length + 2, 0);
            assert.equal(got.report!.length, size, where);
            assert.deepEqual([...got.report!.subarray(-2)], [13, 10], where);
        }
        assert.ok(errors > 0, "the golden rows hold errors");
    });

    test("leaves five lines when the sixth number fails and keeps the box on an early error", () => {
        const chip = rules.presets[0]!.rescuerHeightCm;
        const zeroMass = rules.calculate(150, 0, 25, chip, ",");
        assert.equal(zeroMass.error, "Floating point division by zero");
        assert.equal(zeroMass.lines!.length, 5);
        assert.equal(zeroMass.lines![4], "Отнош. к массе груза = 0 %");
        for (const [h, m, l, error] of [
            [150, 2147484, 25, "Integer overflow"],
            [150, -2147484, 25, "Integer overflow"],
            [0, 60, 25, "Floating point division by zero"],
            [0, 0, 25, "Invalid floating point operation"],
            [150, 60, 0, "Floating point division by zero"],
            [150, 0, 0, "Invalid floating point operation"],
            [150, 60, 2147484, "Integer overflow"],
        ] as const) {
            const got = rules.calculate(h, m, l, chip, ".");
            assert.equal(got.error, error, `${h} ${m} ${l}`);
            assert.equal(got.lines, null, `${h} ${m} ${l}`);
        }
        // And the module goes on as before.
        assert.equal(rules.calculate(150, 60, 25, chip, ",").lines![1], "Отношение размеров = 21,4745884037223");
    });

    test("loses no memory on an error, however often", () => {
        // The module's memory is fixed (1 MiB): a few bytes lost at each error would end it
        // long before the last of these.
        const chip = rules.presets[0]!.rescuerHeightCm;
        for (let i = 0; i < 100000; ++i) {
            assert.equal(rules.calculate(150, 0, 25, chip, ",").lines!.length, 5);
            assert.equal(rules.calculate(0, 0, 25, chip, ",").error, "Invalid floating point operation");
        }
        assert.equal(rules.calculate(150, 60, 25, chip, ",").error, null);
    });

    test("writes the report of an empty box as no bytes", () => {
        assert.equal(rules.reportBytes([]).length, 0);
    });
});

describe("the window's tables", () => {
    test("has the three fields and the four characters with their presets", () => {
        assert.deepEqual(rules.fields, [
            { min: 140, max: 230, value: 150, increment: 1, maxLength: 3 },
            { min: 30, max: 170, value: 60, increment: 1, maxLength: 3 },
            { min: 20, max: 200, value: 25, increment: 1, maxLength: 3 },
        ]);
        assert.deepEqual(rules.characters, ["Chip", "Gadget Hackwrench", "Monterey Jack", "Dale"]);
        assert.deepEqual(
            rules.presets.map((p) => [p.humanHeightCm, p.humanMassKg, p.rescuerHeightCm]),
            [
                [150, 60, 6.9850000000000003],
                [160, 70, 7.6200000000000001],
                [200, 130, 9.6519999999999992],
                [157, 69, 7.3659999999999997],
            ],
        );
    });

    test("has the texts of tests/data/texts.txt, key for key", () => {
        const file = Object.fromEntries(
            readFileSync(process.env.RESCUERS_TEXTS!, "utf8")
                .split("\n")
                .map((line) => /^(\w+) "(.*)"$/.exec(line))
                .filter((match) => match !== null)
                .map((match) => [match![1], match![2]!.replace(/\\n/g, "\n")]),
        );
        assert.deepEqual({ ...rules.texts }, file);
        assert.equal(rules.texts.Caption, "Расчёт физических параметров спасателей");
    });
});

describe("the spin fields", () => {
    test("read a text, unclamped, or as the minimum", () => {
        for (const [text, value] of [
            ["150", 150], ["999", 999], ["-5", -5], ["+50", 50], ["050", 50], ["$A0", 160],
            ["0x1f", 31], [" 7", 7], ["", 140], ["1,5", 140], ["7 ", 140], ["\u0661", 140],
            ["２", 140], ["2147483647", 2147483647], ["2147483648", 140], ["-2147483648", -2147483648],
        ] as const) {
            assert.equal(rules.readValue(text, 140), value, JSON.stringify(text));
        }
    });

    test("correct to the bound passed when left, and keep every other text", () => {
        for (const [text, min, max, corrected] of [
            ["999", 140, 230, "230"], ["-5", 30, 170, "30"], ["5", 20, 200, "20"], ["$FF", 140, 230, "230"],
            ["$A0", 140, 230, null], ["+50", 30, 170, null], ["050", 30, 170, null], ["1,5", 140, 230, null],
            ["", 30, 170, null], ["230", 140, 230, null], ["abc", 140, 230, null],
        ] as const) {
            assert.equal(rules.correctedText(text, min, max), corrected, JSON.stringify(text));
        }
    });

    test("step from the value read through the clamping setter", () => {
        for (const [text, delta, stepped] of [
            ["", 1, "141"], ["", -1, "140"], ["230", 1, "230"], ["999", 1, "230"], ["999", -1, "230"],
            ["$A0", 1, "161"], ["150", -1, "149"], ["1,5", 1, "141"],
        ] as const) {
            assert.equal(rules.step(text, 140, 230, delta), stepped, `${JSON.stringify(text)} ${delta}`);
        }
        assert.equal(rules.step("+50", 30, 170, 1), "51");
    });

    test("take signs, digits, the separator in force and control characters", () => {
        for (const [character, separator, taken] of [
            ["5", ",", true], ["+", ",", true], ["-", ",", true], [",", ",", true], [".", ",", false],
            [".", ".", true], [",", ".", false], ["\b", ",", true], ["\x16", ",", true], ["\r", ",", false],
            [" ", ",", false], ["a", ",", false], ["*", ",", false], ["ж", ",", false], ["12", ",", false],
        ] as const) {
            assert.equal(rules.accepts(character, separator), taken, `${JSON.stringify(character)} ${separator}`);
        }
    });

    test("hold a locale's decimal symbol as one code page 1251 character", () => {
        assert.equal(rules.decimalSeparatorOf(","), ",");
        assert.equal(rules.decimalSeparatorOf("."), ".");
        assert.equal(rules.decimalSeparatorOf("\u066b"), ".");
        assert.equal(rules.decimalSeparatorOf(""), ".");
    });
});

describe("names and boxes", () => {
    test("name a report by the UTC time without leading zeros", () => {
        for (const [instant, name] of [
            ["2024-03-05T09:07:03Z", "5-3-2024_9-7-3"],
            ["2024-03-06T01:30:00+03:00", "5-3-2024_22-30-0"],
            ["2024-12-31T23:59:59.999Z", "31-12-2024_23-59-59"],
            ["2000-01-01T00:00:00Z", "1-1-2000_0-0-0"],
        ] as const) {
            assert.equal(rules.timeStampName(new Date(instant)), name, instant);
        }
    });

    test("append the error box's period after a character above the period", () => {
        for (const [message, shown] of [
            ["Integer overflow", "Integer overflow."], ["I/O error 28", "I/O error 28."], ["Done.", "Done."],
            ["(see above)", "(see above)"], ["Stop!", "Stop!"], ["dash-", "dash-"], ["сохранён", "сохранён."],
            ["", ""],
        ] as const) {
            assert.equal(rules.errorBoxText(message), shown, message);
        }
    });
});
