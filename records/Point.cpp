/*
 * Reads a point from "X_Y" text, so "3_5" gives X 3 and Y 5, and prints it as "Point(3,5)", which
 * does not parse back.
 */
#include "records/Point.h"

#include "records/KeyValue.h"

#include <stdexcept>

namespace game {

Point::Point(const std::string& text) {
    const auto sep = text.find('_');
    if (sep == std::string::npos) throw std::invalid_argument("Point: \"" + text + "\" is not X_Y");
    X = keyvalue::ParseInt(text.substr(0, sep), "X");
    Y = keyvalue::ParseInt(text.substr(sep + 1), "Y");
}

std::string Point::ToString() const { return "Point(" + std::to_string(X) + "," + std::to_string(Y) + ")"; }

}  // namespace game
