// The page in today's form: doctype, language, UTF-8, a viewport for phones and a small
// stylesheet, with the converter's own body inside headings and paragraphs.
#pragma once

#include "app/convert/ByteSink.h"
#include "app/files/TextEncoding.h"

#include <string_view>

namespace scrivlet {

// True when Lang can stand in lang="...": letters, digits and hyphens, such as en or pt-BR.
bool IsLanguageTag(std::string_view lang);

// The page for the pane text a file's bytes stand for, UTF-8 from start to end; false, with
// nothing written, when that text is empty. Lang must pass IsLanguageTag.
bool WriteHtml5PageFromFile(std::string_view bytes, TextEncoding encoding, std::string_view lang,
                            ByteSink& sink);

} // namespace scrivlet
