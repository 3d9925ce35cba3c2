#pragma once

namespace fyear {

// A colour as a model gives a cell or a heading (the listing's next year):
// red, green and blue from 0 to 255, or no colour at all (a
// default-constructed Colour: the view's own background). A plain value, so
// that a model needs no GUI library; the Qt views turn it into a brush.
class Colour {
public:
    constexpr Colour() = default;
    constexpr Colour(int red, int green, int blue) : red_(red), green_(green), blue_(blue), valid_(true) {}

    constexpr bool isValid() const { return valid_; }
    constexpr int red() const { return red_; }
    constexpr int green() const { return green_; }
    constexpr int blue() const { return blue_; }

    friend constexpr bool operator==(const Colour&, const Colour&) = default;

private:
    int red_ = 0;
    int green_ = 0;
    int blue_ = 0;
    bool valid_ = false;
};

} // namespace fyear
