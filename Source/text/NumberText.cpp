#include "NumberText.h"

#include <charconv>
#include <cmath>
#include <string>

//==============================================================================
namespace
{
    struct LeadingNumber
    {
        double value;
        size_t length;   // of its text
    };

    /** The number a text starts with ("12 ms" gives 12), read alike in every locale, since hosts
        may set their own. JUCE's own parser would overflow on a long exponent. Beyond the range of
        doubles it is an infinity of its sign. */
    std::optional<LeadingNumber> leadingNumber (const std::string& text)
    {
        const auto* begin = text.data() + (text.starts_with ('+') ? 1 : 0);
        double value = 0.0;
        const auto [end, error] = std::from_chars (begin, text.data() + text.size(), value);

        if (error == std::errc::invalid_argument)
            return {};

        if (error == std::errc::result_out_of_range)
        {
            // Large exponents overflow, large negative ones underflow to zero.
            const auto exponent = std::string_view (begin, (size_t) (end - begin)).find_first_of ("eE");
            const auto tiny = exponent != std::string_view::npos && begin[exponent + 1] == '-';
            value = tiny ? 0.0 : (*begin == '-' ? -HUGE_VAL : HUGE_VAL);
        }

        return LeadingNumber { value, (size_t) (end - text.data()) };
    }
}

namespace NumberText
{
    std::optional<double> finiteNumberFrom (const juce::String& text)
    {
        const auto s = text.trim().toStdString();
        const auto number = leadingNumber (s);

        if (! number || number->length != s.size() || ! std::isfinite (number->value))
            return {};

        return number->value;
    }

    double leadingNumberFrom (const juce::String& text)
    {
        const auto number = leadingNumber (text.trimStart().toStdString());
        return number && ! std::isnan (number->value) ? number->value : 0.0;
    }
}
