#pragma once

#include "welllog/NumberText.h"

#include <string>
#include <vector>

namespace velkaro {

// A log of a LAS file made in a test: its mnemonic, its unit and a value per depth.
struct Column {
    const char* mnemonic;
    std::string unit;
    std::vector<double> values;
};

// A LAS 2.0 file of a depth in metres and the columns, null -999.25, every value written with
// every digit it needs to be read back as the same double.
inline std::string LasText(const std::vector<double>& depth, const std::vector<Column>& columns) {
    std::string text = "~V\n VERS. 2.0 :\n WRAP. NO :\n~W\n NULL. -999.25 :\n~C\n DEPT.M :\n";
    for (const Column& column : columns) {
        text.append(" ").append(column.mnemonic).append(".").append(column.unit).append(" :\n");
    }
    text += "~A\n";
    for (std::size_t j = 0; j < depth.size(); ++j) {
        text += ExactText(depth[j]);
        for (const Column& column : columns) {
            text.append(" ").append(ExactText(column.values[j]));
        }
        text += "\n";
    }
    return text;
}

} // namespace velkaro
