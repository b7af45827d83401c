// Say and Fixed: the texts of errors and reports.
#include <gtest/gtest.h>

#include <cstdio>
#include <locale>
#include <string>

#include "io/message.h"

using namespace kyr;

namespace {

std::string Printf(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

TEST(Message, SayJoinsTextsAndNumbers) {
  const std::string path = "a/b.bmp";
  EXPECT_EQ(Say(path, ": object ", 2, " face ", int16_t(-12), " of ", size_t(4500), " (", int64_t(1) << 40, ")"),
            "a/b.bmp: object 2 face -12 of 4500 (1099511627776)");
  EXPECT_EQ(Say(path, ": ", static_cast<const char*>("cannot read: "), std::string("denied")),
            "a/b.bmp: cannot read: denied");
}

TEST(Message, FixedRoundsAsPrintfDoes) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  const Case cases[] = {
      {300 / 1000.0, 1, "0.3"},     // a converter time-out of 300 ms
      {120000 / 1000.0, 1, "120.0"},
      {0.05, 1, "0.1"},             // 0.05 is stored a little above a half
      {0.25, 1, "0.2"},             // an exact half goes to the even digit
      {0.35, 1, "0.3"},             // 0.35 is stored a little below a half
      {2.5, 0, "2"},
      {-1.25, 1, "-1.2"},
      {1e6 / 3, 3, "333333.333"},
      {0.0, 2, "0.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Say(Fixed(c.value, c.decimals)), c.text);
    EXPECT_EQ(Say(Fixed(c.value, c.decimals)), Printf(c.value, c.decimals));
  }
}

TEST(Message, FixedDoesNotChangeTheNumbersAfterIt) {
  EXPECT_EQ(Say(Fixed(1.25, 1), " ", 7, " ", 0.1, " ", Fixed(2, 3)), "1.2 7 0.1 2.000");
}

// A locale with a decimal comma and grouped thousands, as a user's system locale might have.
struct CommaNumbers : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

TEST(Message, NumbersIgnoreTheProgramsLocale) {
  const std::locale before = std::locale::global(std::locale(std::locale::classic(), new CommaNumbers));
  const std::string text = Say("offset ", 1234567, " after ", Fixed(2.5, 1), " seconds");
  std::locale::global(before);
  EXPECT_EQ(text, "offset 1234567 after 2.5 seconds");
}

}  // namespace
