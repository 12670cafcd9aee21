#include <gtest/gtest.h>

#include "server/accounts/account_site.h"

namespace quillor::server {
namespace {

// The rules page states the rule set and each option as server.json chooses it.
TEST(RulesPage, StatesEachOptionAsChosen) {
    const std::string defaults = rulesHtml(RuleOptions{});
    for (const char* text :
         {"役満が複合しても一つの役満", "連風牌の雀頭は2符", "人和は役満", "最も高くなる読み方",
          "小三元の三元牌の刻子はそれぞれ役牌", "混老頭", "122符は130符", "二倍"})
        EXPECT_NE(defaults.find(text), std::string::npos) << text;
    const std::string chosen = rulesHtml({YakumanStacking::Added, 4, RenhouValue::Mangan});
    for (const char* text : {"ダブル役満あり", "連風牌の雀頭は4符", "人和は満貫"})
        EXPECT_NE(chosen.find(text), std::string::npos) << text;
    EXPECT_NE(rulesHtml({YakumanStacking::Once, 2, RenhouValue::None}).find("人和はありません"),
              std::string::npos);
}

}  // namespace
}  // namespace quillor::server
