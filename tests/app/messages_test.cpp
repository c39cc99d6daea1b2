/*
 * Checks, row by row from one table, which language FwLanguageOfLocale picks for three locale
 * settings.
 */
#include <gtest/gtest.h>

#include "app/FwMessages.h"

namespace fw {

// The first of LC_ALL, LC_MESSAGES and LANG that is set decides, as for any program.
TEST(Messages, TheLocaleThatDecidesPicksTheLanguage)
{
    const struct {
        // Null and "" both count as unset and pass the choice on, but "C" decides, giving English
        // despite a Japanese LANG.
        const char *all, *messages, *lang;
        FwLanguage expected;
    } cases[] = {
        {nullptr, nullptr, nullptr, FwLanguage::English},
        {nullptr, nullptr, "ja_JP.UTF-8", FwLanguage::Japanese},
        {"", "", "ja", FwLanguage::Japanese},
        {"C", nullptr, "ja_JP.UTF-8", FwLanguage::English},
        {nullptr, "ja_JP.eucJP", "en_GB.UTF-8", FwLanguage::Japanese},
        {"en_US.UTF-8", "ja_JP.UTF-8", "ja_JP.UTF-8", FwLanguage::English},
        {nullptr, nullptr, "jv_ID", FwLanguage::English},
    };
    // On failure null prints as "-" and "" as nothing, so the two stay distinguishable.
    for (const auto& c : cases)
        EXPECT_EQ(FwLanguageOfLocale(c.all, c.messages, c.lang), c.expected)
            << (c.all ? c.all : "-") << " " << (c.messages ? c.messages : "-") << " "
            << (c.lang ? c.lang : "-");
}

}  // namespace fw
