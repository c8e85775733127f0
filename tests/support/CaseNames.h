#pragma once

#include <algorithm>
#include <cctype>
#include <string>

// `text` as the name of a parameterised test case: each character that is not a letter or a
// digit becomes '_', as test names allow no other.
inline std::string testNameOf(std::string text)
{
    std::replace_if(
        text.begin(), text.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return text;
}
