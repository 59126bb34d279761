// The window's texts stand in windowrules/Texts.h for the code and the C++ tests and in
// tests/data/texts.txt for the end-to-end scripts: the two must say the same, key for key, so
// that a text changed in one place only fails here, not in a script that waits for it.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "windowrules/Texts.h"

#ifndef RESCUERS_TEXTS
#error "RESCUERS_TEXTS must name tests/data/texts.txt"
#endif
#ifndef RESCUERS_TEXTS_HEADER
#error "RESCUERS_TEXTS_HEADER must name windowrules/Texts.h"
#endif

namespace {

std::string ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// KEY "TEXT" lines, '#' lines skipped; "\n" in a text is a line break. A line of another form
// is a failure of its own.
std::map<std::string, std::string> DataFileTexts(const std::string& file) {
    std::map<std::string, std::string> texts;
    std::istringstream lines(file);
    std::string line;
    const std::regex form(R"re(^([A-Za-z0-9]+) "(.*)"$)re");
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::smatch m;
        if (!std::regex_match(line, m, form)) {
            ADD_FAILURE() << RESCUERS_TEXTS << ": not KEY \"TEXT\": " << line;
            continue;
        }
        std::string text = m[2];
        for (std::size_t at = 0; (at = text.find('\\', at)) != std::string::npos; ++at) {
            EXPECT_EQ(text.compare(at, 2, "\\n"), 0)
                << RESCUERS_TEXTS << ": a backslash other than \\n in " << line;
            text.replace(at, 2, "\n");
        }
        EXPECT_TRUE(texts.emplace(m[1], text).second)
            << RESCUERS_TEXTS << ": the key " << m[1] << " twice";
    }
    return texts;
}

TEST(WindowTexts, TheScriptsDataFileSaysWhatTheHeaderSays) {
    std::map<std::string, std::string> file = DataFileTexts(ReadFile(RESCUERS_TEXTS));
    for (const windowrules::texts::TText& text : windowrules::texts::kTexts) {
        const std::string key(text.Key);
        const auto found = file.find(key);
        if (found == file.end()) {
            ADD_FAILURE() << RESCUERS_TEXTS << " lacks " << key << ": add the line " << key << " \""
                          << text.Utf8 << "\"";
            continue;
        }
        EXPECT_EQ(found->second, text.Utf8) << key << " differs: windowrules/Texts.h and "
                                            << RESCUERS_TEXTS << " must give it the same words";
        file.erase(found);
    }
    for (const auto& [key, text] : file) {
        ADD_FAILURE() << RESCUERS_TEXTS << " has " << key
                      << ", which windowrules/Texts.h kTexts lacks: add it there or remove it here";
    }
}

TEST(WindowTexts, EveryTextOfTheHeaderIsInItsTable) {
    // A constant left out of kTexts would never be compared with the scripts' file.
    const std::string header = ReadFile(RESCUERS_TEXTS_HEADER);
    const std::regex constant(R"re(inline constexpr char (k[A-Za-z0-9]+)\[\])re");
    int constants = 0;
    for (auto it = std::sregex_iterator(header.begin(), header.end(), constant);
         it != std::sregex_iterator(); ++it) {
        ++constants;
        const std::string key = (*it)[1].str().substr(1);
        bool listed = false;
        for (const windowrules::texts::TText& text : windowrules::texts::kTexts) {
            listed = listed || text.Key == key;
        }
        EXPECT_TRUE(listed) << "windowrules/Texts.h: " << (*it)[1]
                            << " is not in kTexts under the key " << key;
    }
    EXPECT_EQ(constants, static_cast<int>(std::size(windowrules::texts::kTexts)))
        << "windowrules/Texts.h: kTexts and the constants above it differ in number";
}

} // namespace
