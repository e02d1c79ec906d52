// The damage model: everything a calculation needs, free of any platform header.
#pragma once

#include "advice.h"
#include "attack_table.h"
#include "base_damage.h"
#include "compare.h"
#include "damage_input.h"
#include "display.h"
#include "evaluation.h"
#include "rank_scale.h"
#include "setup.h"
#include "target_table.h"
#include "whole.h"
