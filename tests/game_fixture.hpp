#pragma once
// A fresh game state on a machine of its own: nothing is opened until the
// test opens it.
#include <memory>

#include "game/game.hpp"

namespace vntest {

struct OwnGame {
    std::unique_ptr<vn::Platform> platform = std::make_unique<vn::Platform>();
    std::unique_ptr<vn::Game> owner = std::make_unique<vn::Game>(*platform);
    vn::Game& game = *owner;
};

}  // namespace vntest
