#pragma once
// A board coordinate: X the column 0..8, Y the row 0..6, linear index X * 7 + Y.
// (999, 999) marks an item that sits in the inventory.
#include "records/JsonCodec.h"

#include <string>

namespace game {

class Point {
public:
    static constexpr int MaxX = 9;
    static constexpr int MaxY = 7;
    static constexpr int kInventory = 999;

    int X = 0;
    int Y = 0;

    Point() = default;
    Point(int x, int y) : X(x), Y(y) {}
    explicit Point(int index) : X(index / MaxY), Y(index % MaxY) {}
    // "X_Y", as a cell's object name carries it; throws std::invalid_argument when it is not that.
    explicit Point(const std::string& text);

    static Point Inventory() { return {kInventory, kInventory}; }

    int ToArrayIndex() const { return X * MaxY + Y; }
    std::string ToString() const;
    bool operator==(const Point&) const = default;
};

template <>
struct JsonFields<Point> {
    static constexpr auto list = std::make_tuple(Field("X", &Point::X), Field("Y", &Point::Y));
};

}  // namespace game
