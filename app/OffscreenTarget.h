#pragma once
// The headless drawing target: the software renderer at the game area's size.
#include "app/SoftRenderer.h"

#include <memory>
#include <string>

class OffscreenTarget {
public:
    OffscreenTarget(int w, int h) : renderer_(std::make_unique<SoftRenderer>(w, h)) {}
    bool ok() const { return renderer_ != nullptr; }
    SoftRenderer& renderer() { return *renderer_; }
    bool SavePng(const std::string& path) const { return renderer_->SavePng(path); }

private:
    std::unique_ptr<SoftRenderer> renderer_;
};
