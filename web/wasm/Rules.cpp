// The web page's way into the rules it shares with the desktop window: the calculation and its
// lines, the code page 1251 codec, the report's bytes, the time-stamped name, the spin fields'
// rules, the decimal separator, the error box's text and the window's texts, as plain C
// functions of one WebAssembly module. web/src/rules.ts is their only caller.
//
// Texts cross in two exchange buffers: the caller writes an argument's text into the input
// buffer (UTF-16 code units for a field's text, UTF-8 otherwise) and reads each text a call
// gives back from an output slot (a pointer and a size in bytes), valid until the next call.
// Nothing here keeps state between calls besides those buffers.
#include <emscripten.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "calc/Presets.h"
#include "calc/Scaling.h"
#include "codepage/Cp1251.h"
#include "report/TimeStampName.h"
#include "windowrules/DecimalSeparator.h"
#include "windowrules/ErrorBox.h"
#include "windowrules/ResultBox.h"
#include "windowrules/SpinField.h"
#include "windowrules/Texts.h"

namespace {

std::u16string input16;
std::string input8;

// The output slots.
enum Slot : int {
    kReportBytes = 0, // the result box's text as the report holds it (code page 1251, CR LF)
    kError = 1,       // an error's message (UTF-8)
    kText = 2,        // any other text a call gives back (UTF-8)
    kSlots = 3,
};
std::string outputs[kSlots];

double results[4];
std::int32_t corrected = 0;

std::u16string_view Field(int units) {
    return std::u16string_view(input16).substr(0, static_cast<std::size_t>(units));
}

std::string_view Utf8(int bytes) {
    return std::string_view(input8).substr(0, static_cast<std::size_t>(bytes));
}

int Give(std::string text) {
    outputs[kText] = std::move(text);
    return static_cast<int>(outputs[kText].size());
}

const calc::TRescuerPreset* Preset(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= calc::RescuerPresets.size()) {
        return nullptr;
    }
    return &calc::RescuerPresets[static_cast<std::size_t>(index)];
}

const windowrules::TSpinFieldSettings* SpinField(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= windowrules::SpinFields.size()) {
        return nullptr;
    }
    return &windowrules::SpinFields[static_cast<std::size_t>(index)];
}

} // namespace

extern "C" {

// ---- The exchange buffers --------------------------------------------------------------

// The input buffer for a text of `units` UTF-16 code units (a field's text).
EMSCRIPTEN_KEEPALIVE char16_t* rescuers_input16(int units) {
    input16.assign(static_cast<std::size_t>(units > 0 ? units : 0) + 1, u'\0');
    return input16.data();
}

// The input buffer for a text of `bytes` bytes of UTF-8.
EMSCRIPTEN_KEEPALIVE char* rescuers_input8(int bytes) {
    input8.assign(static_cast<std::size_t>(bytes > 0 ? bytes : 0) + 1, '\0');
    return input8.data();
}

EMSCRIPTEN_KEEPALIVE const char* rescuers_output(int slot) {
    return slot >= 0 && slot < kSlots ? outputs[slot].data() : nullptr;
}

EMSCRIPTEN_KEEPALIVE int rescuers_output_size(int slot) {
    return slot >= 0 && slot < kSlots ? static_cast<int>(outputs[slot].size()) : 0;
}

// ---- The spin fields -------------------------------------------------------------------

EMSCRIPTEN_KEEPALIVE int rescuers_field_count() {
    return static_cast<int>(windowrules::SpinFields.size());
}

// One setting of field `index`: 0 MinValue, 1 MaxValue, 2 the value at start, 3 Increment,
// 4 MaxLength; 0 for anything else.
EMSCRIPTEN_KEEPALIVE std::int32_t rescuers_field_setting(int index, int setting) {
    const windowrules::TSpinFieldSettings* field = SpinField(index);
    if (field == nullptr) {
        return 0;
    }
    switch (setting) {
    case 0:
        return field->MinValue;
    case 1:
        return field->MaxValue;
    case 2:
        return field->Value;
    case 3:
        return field->Increment;
    case 4:
        return field->MaxLength;
    default:
        return 0;
    }
}

// The value of the text of `units` code units in the input buffer.
EMSCRIPTEN_KEEPALIVE std::int32_t rescuers_read_value(int units, std::int32_t minValue) {
    return windowrules::ReadValue(Field(units), minValue);
}

// Whether leaving the field corrects its text: 1 when it does, the value it writes then given by
// rescuers_corrected; 0 when the text stays.
EMSCRIPTEN_KEEPALIVE int rescuers_correction(int units, std::int32_t minValue,
                                             std::int32_t maxValue) {
    const auto value = windowrules::Correction(Field(units), minValue, maxValue);
    corrected = value.value_or(0);
    return value ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE std::int32_t rescuers_corrected() {
    return corrected;
}

EMSCRIPTEN_KEEPALIVE std::int32_t rescuers_stepped(int units, std::int32_t minValue,
                                                   std::int32_t maxValue, std::int32_t increment,
                                                   int direction) {
    return windowrules::Stepped(Field(units), minValue, maxValue, increment, direction);
}

EMSCRIPTEN_KEEPALIVE int rescuers_accepts(int typed, int separator) {
    return windowrules::IsAcceptedCharacter(static_cast<char16_t>(typed),
                                            static_cast<char16_t>(separator))
               ? 1
               : 0;
}

// ---- The decimal separator ---------------------------------------------------------------

// The separator the program holds for the decimal symbol of `units` code units in the input
// buffer, as the Unicode character of its code page 1251 byte.
EMSCRIPTEN_KEEPALIVE int rescuers_decimal_separator(int units) {
    const char separator = windowrules::DecimalSeparatorOf(Field(units));
    return static_cast<int>(codepage::Cp1251ToUnicode(separator).value_or(U'.'));
}

// ---- The characters ----------------------------------------------------------------------

EMSCRIPTEN_KEEPALIVE int rescuers_preset_count() {
    return static_cast<int>(calc::RescuerPresets.size());
}

// The list entry's text of character `index` (UTF-8, in the text slot); its size.
EMSCRIPTEN_KEEPALIVE int rescuers_preset_text(int index) {
    const calc::TRescuerPreset* preset = Preset(index);
    return Give(preset != nullptr ? codepage::Cp1251ToUtf8(preset->ListText) : std::string());
}

// What applying character `index` puts into SpinEdit1 (0) and SpinEdit2 (1).
EMSCRIPTEN_KEEPALIVE std::int32_t rescuers_preset_field(int index, int field) {
    const calc::TRescuerPreset* preset = Preset(index);
    if (preset == nullptr) {
        return 0;
    }
    return field == 0 ? preset->HumanHeightCm : preset->HumanMassKg;
}

// RescuerHeightCm after applying character `index`: its height in inches times 2.54 formed in
// extended and stored as a double.
EMSCRIPTEN_KEEPALIVE double rescuers_preset_height_cm(int index) {
    const calc::TRescuerPreset* preset = Preset(index);
    return preset != nullptr ? calc::InchesToCentimetres(preset->HeightInches) : 0.0;
}

// ---- The calculation ---------------------------------------------------------------------

// What OK does with the three values read and RescuerHeightCm, the decimal separator given as
// a Unicode character (one code page 1251 can hold; '.' otherwise). Returns 0 when the six
// lines were made; 1 when an error came before the box was cleared (the box keeps its text);
// 2 when it came after the box was cleared and some lines were added (a zero mass: five). The
// box's new text is in the report-bytes slot (empty with 1; rescuers_box_text shows it), the
// error's message in the error slot, and the four stored results in rescuers_result.
EMSCRIPTEN_KEEPALIVE int rescuers_calculate(double rescuerHeightCm, std::int32_t h, std::int32_t m,
                                            std::int32_t l, int separator) {
    for (std::string& output : outputs) {
        output.clear();
    }
    for (double& result : results) {
        result = 0;
    }
    const char decimalSeparator =
        codepage::UnicodeToCp1251(static_cast<char32_t>(separator)).value_or('.');
    bool cleared = false;
    try {
        const calc::TScalingResult r = calc::ComputeScaling(rescuerHeightCm, h, m, l);
        results[0] = r.SizeRatio;
        results[1] = r.RescuerMassG;
        results[2] = r.RescuerLoadG;
        results[3] = r.MassToLoadPercent;
        cleared = true;
        calc::FormatResultLines(rescuerHeightCm, r, decimalSeparator, [](std::string_view line) {
            windowrules::AddResultLine(outputs[kReportBytes], line);
        });
    } catch (const std::exception& error) {
        outputs[kError] = error.what();
    }
    if (outputs[kError].empty()) {
        return 0;
    }
    return cleared ? 2 : 1;
}

// One of the four stored results of the last calculation: 0 SizeRatio, 1 RescuerMassG,
// 2 RescuerLoadG, 3 MassToLoadPercent (0 where the calculation stopped before it).
EMSCRIPTEN_KEEPALIVE double rescuers_result(int index) {
    return index >= 0 && index < 4 ? results[index] : 0.0;
}

// The text of `bytes` bytes of code page 1251 in the input buffer (a result box's text) in
// UTF-8, for display, in the text slot.
EMSCRIPTEN_KEEPALIVE int rescuers_box_text(int bytes) {
    return Give(codepage::Cp1251ToUtf8(Utf8(bytes)));
}

// The report's bytes for the result box's lines given in UTF-8 (`bytes` in the input buffer),
// each line ended by a line feed: each in code page 1251, followed by CR LF.
EMSCRIPTEN_KEEPALIVE int rescuers_report_bytes(int bytes) {
    std::string text;
    std::string_view lines = Utf8(bytes);
    while (!lines.empty()) {
        const std::size_t end = lines.find('\n');
        windowrules::AddResultLine(text, codepage::Utf8ToCp1251(lines.substr(0, end)));
        lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 1);
    }
    outputs[kReportBytes] = std::move(text);
    return static_cast<int>(outputs[kReportBytes].size());
}

// ---- Names and boxes ---------------------------------------------------------------------

// The time-stamped name of the instant `unixMs` milliseconds after 1970 began, in UTC
// (D-M-YYYY_H-M-S), in the text slot.
EMSCRIPTEN_KEEPALIVE int rescuers_time_stamp_name(double unixMs) {
    using namespace std::chrono;
    const auto ms = static_cast<std::int64_t>(std::floor(unixMs));
    return Give(report::TimeStampName(
        system_clock::time_point(duration_cast<system_clock::duration>(milliseconds(ms)))));
}

// The error box's text for the message of `bytes` bytes of UTF-8 in the input buffer.
EMSCRIPTEN_KEEPALIVE int rescuers_error_box_text(int bytes) {
    return Give(windowrules::ErrorBoxText(Utf8(bytes)));
}

// ---- The window's texts ------------------------------------------------------------------

EMSCRIPTEN_KEEPALIVE int rescuers_text_count() {
    return static_cast<int>(std::size(windowrules::texts::kTexts));
}

// The key (part 0) or the UTF-8 text (part 1) of text `index`, in the text slot.
EMSCRIPTEN_KEEPALIVE int rescuers_text(int index, int part) {
    if (index < 0 || index >= rescuers_text_count()) {
        return Give({});
    }
    const windowrules::texts::TText& text = windowrules::texts::kTexts[index];
    return Give(std::string(part == 0 ? text.Key : text.Utf8));
}

} // extern "C"
