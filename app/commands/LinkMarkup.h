// The texts of the link commands: a picture's tag with its blanks filled, a link around a
// text, and what of the clipboard counts as an address to link to.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace scrivlet {

// Text for a double-quoted attribute value: "&" as "&amp;" and '"' as "&quot;".
std::u16string AttributeText(std::u16string_view text);

// A relative path written as a link's address: '/' between folders, and every character a URL
// path cannot hold as it is percent-escaped from its UTF-8 bytes (a space as "%20").
std::u16string EscapedPath(std::u16string_view path);

// The picture snippet's own shape with its blanks filled. Src and Alt are attribute text
// already; the alternative text's place in Tag is given so it can be selected.
struct PictureTag {
    std::u16string Tag;
    std::size_t AltStart = 0;
    std::size_t AltLength = 0;
};
PictureTag FilledPictureTag(std::u16string_view src, std::u16string_view alt, int width,
                            int height);

// <a href="ADDRESS">TEXT</a>, the address written as attribute text.
std::u16string LinkTag(std::u16string_view address, std::u16string_view text);

// The one http:, https: or mailto: address Text holds, spaces around it left out; nothing when
// it holds none, more than one, or anything beside it.
std::optional<std::u16string> SingleAddress(std::u16string_view text);

} // namespace scrivlet
