#pragma once
// A computer fighter's look without its mind, for the set-up dialog's pictures of a level's
// enemies: it wears its items and stands in its guard. It never moves, fights or falls.
#include "combat/Player_contr.hpp"

class Enemy_figure : public Player_contr {
public:
    // Equips the items set with Set_params; floats where it was put.
    void on_enable() override;
    const char* kind() const override { return "Enemy_figure"; }
};
