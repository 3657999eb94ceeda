// Style painting: one style per unit of the shown text, laid together from the
// scheme's styles of every span that covers the unit.
#pragma once

#include <cstddef>
#include <vector>

#include "lexer/token.h"
#include "scheme/style.h"

/// Replaces `char_styles` with `length` styles: blank, then the style of every
/// span of `tokens` and after them of `overlays`, each array in its order,
/// laid over the units it covers. Parts of spans outside [0, length) are cut.
void paint_styles(const std::vector<TokenSpan>& tokens, const std::vector<TokenSpan>& overlays,
                  const ColorScheme& scheme, std::size_t length, std::vector<TokenStyle>& char_styles);
