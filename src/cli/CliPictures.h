#pragma once

#include "field/Pictures.h"

#include <memory>

namespace velkaro {

// The pictures drawn by the display library, as the window draws them. Starts Qt's GUI on the
// off-screen platform (unless QT_QPA_PLATFORM names another) when the process has no Qt
// application yet, and ends it with the instance; the fonts of the set-up are loaded where the
// system offers none.
std::unique_ptr<Pictures> MakeCliPictures();

} // namespace velkaro
