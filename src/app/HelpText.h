#pragma once

#include <QString>

namespace velkaro {

// The working steps, then every further feature of the window with its keys and the program's
// version, shown by the "Help/About" button. Lines are joined by CR LF.
inline QString HelpText(const QString& version) {
    return QStringLiteral(
               "Simple EEI Analysis\r\n"
               "\r\n"
               "1. Load your well log file (LAS or OpendTect export),\r\n"
               "2. Define Vp, Vs, Den and Target log,\r\n"
               "3. Define the window of the analysis\r\n"
               "4. Click on Calc EEI\r\n"
               "5. Rotate EEI with the slider\r\n"
               "\r\n"
               "More:\r\n"
               "- Open a well with Ctrl+O, by dropping its file on the window, or by typing its "
               "path in the file box and Enter. The arrow in the box (Alt+Down) lists the last "
               "10 wells opened.\r\n"
               "- Rename Logs (beside the file box) edits the curve names; Change Unit (beside Vp "
               "and Vs) converts a slowness to a velocity.\r\n"
               "- Without a shear log, Vs can be estimated from Vp: the Vs list ends with "
               "Estimate from Vp by the mudrock line or a Greenberg-Castagna relation, for "
               "brine-saturated rock.\r\n"
               "- Formation tops: Tops\u2026 in the right-click menu of the Window group, Top, Bottom "
               "or the file box, or Ctrl+T. A zone picked sets Top and Bottom.\r\n"
               "- Ranges sets aside samples outside their quantity's physical range.\r\n"
               "- Ctrl+Return, or Enter in Top or Bottom, runs Calc EEI (Ctrl+Enter too).\r\n"
               "- Ctrl+B moves the slider to the strongest angle; a click on the correlation "
               "plot moves it to the chi there.\r\n"
               "- Ctrl+S saves the LAS file, Ctrl+Shift+S the picture of the plots, and "
               "Ctrl+Shift+C (or the correlation plot's right-click menu) the correlations as "
               "CSV.\r\n"
               "- The buttons under the slider change the colour scale and switch the EEI axis "
               "between the selected angle's range and all angles'.\r\n"
               "\r\n"
               "Velkaro ") +
           version;
}

} // namespace velkaro
