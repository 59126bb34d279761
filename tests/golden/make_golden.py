#!/usr/bin/env python3
"""Writes the golden tables of the calculation from exact rational arithmetic.

Every value is a fractions.Fraction. An operation of the calculation is carried out exactly and
then rounded: to a 64-bit significand (the extended format; ties to even, exponent range left
open) and, for a stored value, from there to binary64 (ties to even, with subnormals). The
number text follows its rule from the exact value: the power of ten k that brings a × 10^k
between 10^17 and 10^18, that product rounded once to a 64-bit significand and then to a whole
number (ties to even), then 15 digits by the sixteenth digit alone, and so on.

Standard library only. Usage: python3 tests/golden/make_golden.py [output folder]
                   or: python3 tests/golden/make_golden.py --check-presets
Writes number_text.tsv and calculations.tsv (UTF-8, tab-separated, '#' lines are comments).
The tables are checked in; running the script again rewrites them byte for byte. The script
keeps its own copy of the preset table and of the fields' ranges and first checks them against
calc/Presets.h, alone with --check-presets.
"""

import os
import random
import re
import sys
from fractions import Fraction

sys.set_int_max_str_digits(0)

SCRIPT = "tests/golden/make_golden.py"
SEED = 20240611


# --- exact binary rounding -------------------------------------------------------------------

def pow2(e):
    return Fraction(1 << e) if e >= 0 else Fraction(1, 1 << -e)


def pow10(e):
    return Fraction(10 ** e) if e >= 0 else Fraction(1, 10 ** -e)


def floor_log2(a):
    """The e with 2^e <= a < 2^(e+1), for a > 0."""
    e = a.numerator.bit_length() - a.denominator.bit_length()
    while a < pow2(e):
        e -= 1
    while a >= pow2(e + 1):
        e += 1
    return e


def floor_log10(a):
    """The d with 10^d <= a < 10^(d+1), for a > 0."""
    d = (floor_log2(a) * 30103) // 100000
    while a < pow10(d):
        d -= 1
    while a >= pow10(d + 1):
        d += 1
    return d


def round_half_even(q):
    """q rounded to a whole number, ties to even."""
    n = q.numerator // q.denominator
    rest = q - n
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and n % 2 == 1):
        n += 1
    return n


def round_binary(q, bits, emin=None):
    """q rounded to `bits` significant bits, ties to even; emin bounds the exponent (subnormals)."""
    if q == 0:
        return q
    sign = -1 if q < 0 else 1
    a = abs(q)
    e = floor_log2(a)
    if emin is not None and e < emin:
        e = emin
    quantum = pow2(e - bits + 1)
    return sign * round_half_even(a / quantum) * quantum


def ext(q):
    return round_binary(q, 64)


def dbl(q):
    r = round_binary(q, 53, emin=-1022)
    if abs(r) >= pow2(1024):
        raise OverflowError("double overflow")
    return r


# --- the number text -------------------------------------------------------------------------

def number_text(v, sep):
    if v == 0:
        return "0"
    negative = v < 0
    a = abs(v)
    k = 17 - floor_log10(a)
    x = a * pow10(k)
    assert pow10(17) <= x < pow10(18)
    whole = round_half_even(ext(x))
    if whole == 10 ** 18:
        digits, e = "1", 19 - k
    else:
        s = str(whole)
        assert len(s) == 18
        head = int(s[:15])
        if s[15] in "56789":
            head += 1
        if head == 10 ** 15:
            digits, e = "1", 19 - k
        else:
            digits, e = str(head).rstrip("0"), 18 - k
    n = len(digits)
    if -3 <= e <= 15:
        if e >= 1:
            body = digits + "0" * (e - n) if n <= e else digits[:e] + sep + digits[e:]
        else:
            body = "0" + sep + "0" * (-e) + digits
    else:
        body = digits[0] + (sep + digits[1:] if n > 1 else "") + "E"
        body += ("-" if e - 1 < 0 else "") + str(abs(e - 1))
    return ("-" if negative else "") + body


# --- exact inputs ----------------------------------------------------------------------------

EXT_EMIN = -16382  # smallest normal exponent of the extended format
EXT_EMAX = 16383


def ext_parts(v):
    """A finite extended value as (significand, exponent) with significand < 2^64."""
    a = abs(v)
    e = max(floor_log2(a), EXT_EMIN)
    quantum = pow2(e - 63)
    sig = a / quantum
    assert sig.denominator == 1 and sig.numerator < (1 << 64), "not an extended value"
    return sig.numerator, e - 63


def hex_input(v, negative_zero=False):
    """An exact hexadecimal form that strtold reads back without rounding."""
    if v == 0:
        return "-0x0p+0" if negative_zero else "0x0p+0"
    sig, e = ext_parts(v)
    while sig % 16 == 0 and sig > 0:  # shorter, same value
        sig //= 16
        e += 4
    return ("-" if v < 0 else "") + "0x%Xp%+d" % (sig, e)


def is_double(v):
    try:
        return v == 0 or dbl(v) == v
    except OverflowError:
        return False


def nearest_double(q):
    return dbl(q)


def nearest_ext(q):
    r = ext(q)
    assert abs(r) < pow2(EXT_EMAX + 1)
    if abs(r) < pow2(EXT_EMIN):  # extended denormals: fixed quantum
        r = round_binary(q, 64, emin=EXT_EMIN)
    return r


def ulp_neighbours(v, bits, count):
    """v and its `count` neighbours on each side at `bits` significant bits."""
    e = max(floor_log2(abs(v)), -1022 if bits == 53 else EXT_EMIN)
    quantum = pow2(e - bits + 1)
    return [v + i * quantum for i in range(-count, count + 1) if v + i * quantum != 0]


def number_text_cases(rng):
    values = []  # (value, note)
    add = lambda v, note: values.append((v, note))

    # The examples of the rule.
    for v in [Fraction(0), Fraction(1, 2), Fraction(-5, 2), Fraction(100), Fraction(1, 10000),
              Fraction(1, 100000), Fraction(999999999999999), Fraction(10 ** 15),
              Fraction(123456789012345678)]:
        add(nearest_double(v), "example")
    add(nearest_double(Fraction(2, 3)), "example 2/3")
    add(nearest_double(Fraction(1, 300000)), "example 1/300000")
    add(Fraction(1999999999999999, 2), "example 999999999999999.5")
    add(nearest_double(Fraction(12345678901234566, 1000)), "example")

    # Around every power of ten that a double or an extended can hold: the power itself and the
    # numbers whose fifteen digits are all nines, with sixteenth digit 4, 5 or 9, as the nearest
    # double and the nearest extended, with their neighbours.
    for p in range(-4950, 4932):
        dense = -40 <= p <= 40 or p in (-324, -323, -308, -307, 307, 308) or p % 97 == 0
        if not dense and rng.random() > 0.02:
            continue
        for c in [Fraction(1), Fraction(999999999999999, 10 ** 15), Fraction(9999999999999995, 10 ** 16),
                  Fraction(99999999999999949, 10 ** 17), Fraction(99999999999999951, 10 ** 17)]:
            q = c * pow10(p)
            if -325 <= p <= 308:
                try:
                    d = nearest_double(q)
                    if d != 0:
                        for n in ulp_neighbours(d, 53, 1 if dense else 0):
                            if is_double(n):
                                add(n, "power of ten, double")
                except OverflowError:
                    pass
            x = nearest_ext(q)
            if x != 0:
                for n in ulp_neighbours(x, 64, 1 if dense else 0):
                    add(n, "power of ten, extended")

    # The fixed/scientific borders: 0.0001 and 10^15, and the numbers that round onto them.
    for border in [Fraction(1, 10000), Fraction(10 ** 15)]:
        for c in [1 - Fraction(5, 10 ** 16), 1 - Fraction(49, 10 ** 17), 1 - Fraction(51, 10 ** 17),
                  1 - Fraction(1, 10 ** 15), 1 - Fraction(1, 10 ** 20), Fraction(1)]:
            q = border * c
            for n in ulp_neighbours(nearest_double(q), 53, 3):
                add(n, "border, double")
            for n in ulp_neighbours(nearest_ext(q), 64, 3):
                add(n, "border, extended")

    # A sixteenth digit of exactly 5 followed by zeros: D.5 with the point anywhere it can be
    # held exactly, (10D + 5) / 10^r with 5^(r-1) dividing 2D + 1.
    for _ in range(1500):
        r = rng.randint(-3, 14)
        d = rng.randint(10 ** 14, 10 ** 15 - 1)
        if r >= 2:
            step = 5 ** (r - 1)
            d += ((-(2 * d + 1)) * pow(2, -1, step)) % step  # next d with step | 2d + 1
            if d >= 10 ** 15:
                continue
        v = Fraction(10 * d + 5) / pow10(r)
        if v.denominator & (v.denominator - 1) == 0 and ext_parts_ok(v):
            add(v, "sixteenth digit 5")

    # 18 digits with a tie at the whole number: n + 1/2 held exactly.
    for _ in range(500):
        n = rng.randint(10 ** 17, 10 ** 18 - 1)
        add(Fraction(2 * n + 1, 2), "tie at the 18th digit")

    # A tie at the 64-bit rounding: odd m with m × 5^k of 65 bits, a = m × 2^e.
    for _ in range(700):
        k = rng.randint(1, 27)
        lo = ((1 << 64) + 5 ** k - 1) // 5 ** k
        hi = ((1 << 65) - 1) // 5 ** k
        m = rng.randint(lo, hi) | 1
        if (m * 5 ** k).bit_length() != 65 or m.bit_length() > 64:
            continue
        # choose e with 10^17 <= m 5^k 2^(e+k) < 10^18
        base = Fraction(m * 5 ** k)
        e = floor_log2(Fraction(10 ** 17) / base) - k
        for ee in (e, e + 1, e + 2):
            x = base * pow2(ee + k)
            if pow10(17) <= x < pow10(18):
                add(Fraction(m) * pow2(ee), "tie at the 64-bit rounding")

    # Near a whole number plus one half after scaling: the double rounding shows.
    for _ in range(700):
        k = rng.randint(-27, 40)
        n = rng.randint(10 ** 17, 10 ** 18 - 1)
        target = (Fraction(2 * n + 1, 2)) / pow10(k)
        a = nearest_ext(target)
        for v in ulp_neighbours(a, 64, 1):
            add(v, "near a half after scaling")

    # Spread over every magnitude: random doubles and random extended values.
    for _ in range(2500):
        e = rng.randint(-1074, 1023)
        if e < -1022:
            v = Fraction(rng.getrandbits(52) | 1) * pow2(-1074)
        else:
            v = Fraction(rng.getrandbits(52) | (1 << 52)) * pow2(e - 52)
        add(v, "random double")
    for _ in range(2000):
        e = rng.randint(-16445, 16383)
        if e < EXT_EMIN:
            v = Fraction(rng.getrandbits(63) | 1) * pow2(EXT_EMIN - 63)
        else:
            v = Fraction(rng.getrandbits(63) | (1 << 63)) * pow2(e - 63)
        add(v, "random extended")
    for _ in range(1500):
        e = rng.randint(-80, 60)  # the reach of the calculation with 32-bit inputs
        v = Fraction(rng.getrandbits(52) | (1 << 52)) * pow2(e - 52)
        add(v, "random double, calculation range")

    # The extremes.
    for v, note in [(pow2(-1074), "smallest double denormal"), (pow2(-1022), "smallest double"),
                    (Fraction((1 << 53) - 1) * pow2(971), "largest double"),
                    (pow2(-16445), "smallest extended denormal"),
                    (pow2(-16382), "smallest extended"),
                    (Fraction((1 << 64) - 1) * pow2(16320), "largest extended"),
                    (nearest_double(Fraction(10) ** 300), "1e300"),
                    (nearest_double(Fraction(1, 10 ** 300)), "1e-300")]:
        add(v, note)

    # Negatives: every fourth case again with its sign turned.
    for v, note in list(values[::4]):
        if v != 0:
            add(-v, note + ", negative")
    return values


def ext_parts_ok(v):
    try:
        ext_parts(v)
        return True
    except AssertionError:
        return False


def write_number_text(folder, rng):
    rows = []
    seen = set()
    for i, (v, note) in enumerate(number_text_cases(rng)):
        if v in seen:
            continue
        seen.add(v)
        sep = "." if len(rows) % 2 == 0 else ","
        kind = "double" if is_double(v) else "extended"
        rows.append((hex_input(v), kind, sep, number_text(v, sep), note))
    # Negative zero.
    rows.append((hex_input(Fraction(0), negative_zero=True), "double", ".", "0", "negative zero"))
    path = os.path.join(folder, "number_text.tsv")
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("# Produced by %s (exact rational arithmetic with fractions.Fraction, seed %d).\n"
                % (SCRIPT, SEED))
        f.write("# input: the exact argument as a hexadecimal significand and binary exponent;"
                " kind: double or extended; separator; expected text; what the case is for.\n")
        f.write("input\tkind\tseparator\ttext\tnote\n")
        for row in rows:
            f.write("\t".join(row) + "\n")
    return len(rows)


# --- the whole calculation -------------------------------------------------------------------

# The preset table, written here again from the characters' heights; main() refuses to write
# when it no longer matches the table the program is built with (calc/Presets.h).
PRESETS = [("Chip", 2.75, 150, 60), ("Gadget Hackwrench", 3.0, 160, 70),
           ("Monterey Jack", 3.8, 200, 130), ("Dale", 2.9, 157, 69)]
# The ranges of the three fields (height, mass, load), checked against calc/Presets.h as well.
FIELDS = [(140, 230), (30, 170), (20, 200)]
FIELD_RANGE_NAMES = ["HumanHeightCmRange", "HumanMassKgRange", "HumanLoadKgRange"]
INCHES_TO_CM = ext(Fraction(254, 100))
PRESETS_HEADER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "calc",
                              "Presets.h")


def presets_of_header(path):
    """The rows of RescuerPresets in a C++ header: (list text, inches, cm, kg) each."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    table = re.search(r"RescuerPresets\s*=\s*std::to_array<TRescuerPreset>\(\{(.*?)\}\);", text,
                      re.S)
    if table is None:
        raise SystemExit("%s: no RescuerPresets table found" % path)
    body = re.sub(r"//[^\n]*", "", table.group(1))
    row = re.compile(r'\{\s*"([^"]*)"\s*,\s*([0-9.]+)\s*,\s*(-?\d+)\s*,\s*(-?\d+)\s*\}\s*,?')
    rows = []
    rest = body.strip()
    while rest:
        m = row.match(rest)
        if m is None:
            raise SystemExit("%s: cannot read the preset row at: %s" % (path, rest[:60]))
        rows.append((m.group(1), float(m.group(2)), int(m.group(3)), int(m.group(4))))
        rest = rest[m.end():].strip()
    return rows


def field_ranges_of_header(path=PRESETS_HEADER):
    """The fields' ranges in a C++ header, in the order of FIELD_RANGE_NAMES: (lowest, highest)."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    ranges = []
    for name in FIELD_RANGE_NAMES:
        m = re.search(r"TFieldRange\s+%s\s*\{\s*(-?\d+)\s*,\s*(-?\d+)\s*\}" % name, text)
        if m is None:
            raise SystemExit("%s: no field range %s found" % (path, name))
        ranges.append((int(m.group(1)), int(m.group(2))))
    return ranges


def check_presets(path=PRESETS_HEADER):
    """Stops with the difference when a copy above drifts from the program's table."""
    header = presets_of_header(path)
    if header != PRESETS:
        raise SystemExit("PRESETS in %s differs from RescuerPresets in %s: copy the header's rows"
                         " into PRESETS, then regenerate the golden tables (python3 %s)"
                         "\n  PRESETS:        %s\n  RescuerPresets: %s"
                         % (SCRIPT, os.path.normpath(path), SCRIPT, PRESETS, header))
    ranges = field_ranges_of_header(path)
    if ranges != FIELDS:
        raise SystemExit("FIELDS in %s differs from the fields' ranges in %s: copy the header's"
                         " ranges into FIELDS, then regenerate the golden tables (python3 %s)"
                         "\n  FIELDS: %s\n  header: %s"
                         % (SCRIPT, os.path.normpath(path), SCRIPT, FIELDS, ranges))


def rescuer_height_cm(index):
    return dbl(INCHES_TO_CM * Fraction(PRESETS[index][1]))


class Failure(Exception):
    pass


def divide(num, den, num_negzero=False, den_negzero=False):
    """num / den rounded to extended; a zero divisor fails as the calculation fails."""
    if den == 0:
        raise Failure("Invalid floating point operation" if num == 0 else
                      "Floating point division by zero")
    q = ext(num / den)
    negzero = q == 0 and ((num < 0 or num_negzero) != (den < 0 or den_negzero))
    return q, negzero


def times_thousand(v):
    p = v * 1000
    if p < -(1 << 31) or p > (1 << 31) - 1:
        raise Failure("Integer overflow")
    return p


def calculate(index, h, m, l, sep):
    """The four stored results (value, negative zero), the lines handed over and the error."""
    height = rescuer_height_cm(index)
    results = []
    lines = []
    try:
        s, _ = divide(Fraction(h), height)
        s = dbl(s)
        results.append((s, False))
        big_m = times_thousand(m)
        square = ext(s * s)
        cube = ext(square * s)
        mass, mass_nz = divide(Fraction(big_m), cube)
        mass = dbl(mass)
        results.append((mass, mass_nz))
        big_l = times_thousand(l)
        load, load_nz = divide(Fraction(big_l), square)
        load = dbl(load)
        results.append((load, load_nz))
        percent, percent_nz = divide(mass * 100, load, mass_nz, load_nz)
        percent = dbl(percent)
        results.append((percent, percent_nz))
    except Failure as failure:
        return results, lines, str(failure)
    lines.append("Рост = " + number_text(height, sep) + " см")
    lines.append("Отношение размеров = " + number_text(s, sep))
    lines.append("Масса = " + number_text(mass, sep) + " гр")
    lines.append("Масса груза (сила) = " + number_text(load, sep) + " гр")
    lines.append("Отнош. к массе груза = " + number_text(percent, sep) + " %")
    try:
        times, _ = divide(load, mass, load_nz, mass_nz)
    except Failure as failure:
        return results, lines, str(failure)
    lines.append("(то есть в " + number_text(times, sep) + " раз)")
    return results, lines, ""


def calculation_inputs(rng):
    inputs = []
    (h_lo, h_hi), (m_lo, m_hi), (l_lo, l_hi) = FIELDS
    for index in range(len(PRESETS)):
        _, _, h0, m0 = PRESETS[index]
        # Every bound of the three fields, with the bounds' inner neighbours.
        for h in (h_lo, h_lo + 1, h_hi - 1, h_hi):
            for m in (m_lo, m_lo + 1, m_hi - 1, m_hi):
                for l in (l_lo, l_lo + 1, l_hi - 1, l_hi):
                    inputs.append((index, h, m, l))
        # Each field through its whole range with the others at the preset and 25.
        for h in range(h_lo, h_hi + 1):
            inputs.append((index, h, m0, 25))
        for m in range(m_lo, m_hi + 1):
            inputs.append((index, h0, m, 25))
        for l in range(l_lo, l_hi + 1):
            inputs.append((index, h0, m0, l))
    # Random points inside the window.
    for _ in range(600):
        inputs.append((rng.randrange(len(PRESETS)), rng.randint(*FIELDS[0]),
                       rng.randint(*FIELDS[1]), rng.randint(*FIELDS[2])))
    # Outside the window: each failure and its neighbours.
    i32 = [-(1 << 31), (1 << 31) - 1]
    for index in range(len(PRESETS)):
        for h, m, l in [
                (150, 2147484, 25), (150, -2147484, 25), (0, 2147484, 0), (-7, -2147484, 0),
                (150, 2147483, 25), (150, -2147483, 25), (i32[1], 2147483, 2147483),
                (i32[0], -2147483, -2147483), (0, 60, 25), (0, -60, 25), (0, 0, 25), (0, 0, 0),
                (0, 60, 2147484), (150, 60, 2147484), (150, 60, -2147484), (150, 0, 2147484),
                (150, 60, 0), (150, -60, 0), (150, 0, 0), (-150, 0, 0), (150, 0, 25),
                (-150, 0, 25), (150, 0, -25), (1, 1, 1), (-1, -1, -1), (1, 2147483, 1),
                (i32[1], 1, 2147483), (i32[1], 2147483, 1), (i32[0], 1, 1), (1, 0, 1),
                (i32[1], 0, 1), (2, 3, 5)]:
            inputs.append((index, h, m, l))
    # Random 32-bit inputs: every failure row comes up among them.
    for _ in range(500):
        h = rng.choice([rng.randint(-(1 << 31), (1 << 31) - 1), rng.randint(-1000, 1000), 0])
        m = rng.choice([rng.randint(-2200000, 2200000), rng.randint(-200, 200), 0])
        l = rng.choice([rng.randint(-2200000, 2200000), rng.randint(-200, 200), 0])
        inputs.append((rng.randrange(len(PRESETS)), h, m, l))
    return inputs


def hex_double(value, negzero):
    if value == 0:
        return "-0x0.0p+0" if negzero else "0x0.0p+0"
    f = float(value)
    assert Fraction(f) == value
    return f.hex()


def write_calculations(folder, rng):
    path = os.path.join(folder, "calculations.tsv")
    count = 0
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("# Produced by %s (exact rational arithmetic with fractions.Fraction, seed %d).\n"
                % (SCRIPT, SEED))
        f.write("# character index, h, m, l, separator; the four stored results as hexadecimal"
                " doubles ('-' where the calculation stopped before them); the error ('' for none);"
                " the lines handed over, one column each.\n")
        f.write("character\th\tm\tl\tseparator\tSizeRatio\tRescuerMassG\tRescuerLoadG\t"
                "MassToLoadPercent\terror\tline1\tline2\tline3\tline4\tline5\tline6\n")
        for n, (index, h, m, l) in enumerate(calculation_inputs(rng)):
            sep = "," if n % 3 == 0 else "."
            results, lines, error = calculate(index, h, m, l, sep)
            stored = [hex_double(v, nz) for v, nz in results] + ["-"] * (4 - len(results))
            cells = [str(index), str(h), str(m), str(l), sep] + stored + [error]
            cells += lines + [""] * (6 - len(lines))
            f.write("\t".join(cells) + "\n")
            count += 1
    return count


def main():
    if sys.argv[1:] == ["--check-presets"]:
        check_presets()
        return
    check_presets()
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    rng = random.Random(SEED)
    n = write_number_text(folder, rng)
    c = write_calculations(folder, rng)
    print("number_text.tsv: %d cases, calculations.tsv: %d calculations" % (n, c))


if __name__ == "__main__":
    main()
