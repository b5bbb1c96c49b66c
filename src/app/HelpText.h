#pragma once

#include <QString>

namespace velkaro {

// The working steps, shown by the "Help/About" button. Lines are joined by CR LF.
inline QString HelpText() {
    return QStringLiteral("Simple EEI Analysis\r\n"
                          "\r\n"
                          "1. Load your well log file (LAS or OpendTect export),\r\n"
                          "2. Define Vp, Vs, Den and Target log,\r\n"
                          "3. Define the window of the analysis\r\n"
                          "4. Click on Calc EEI\r\n"
                          "5. Rotate EEI with the slider");
}

} // namespace velkaro
