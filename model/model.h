// The damage model: everything a calculation needs, free of any platform header.
#pragma once

#include "advice.h"
#include "attack_table.h"
#include "base_damage.h"
#include "compare.h"
#include "damage_input.h"
#include "display.h"
#include "evaluation.h"
#include "json_writer.h"
#include "rank_scale.h"
#include "result_json.h"
#include "setup.h"
#include "setup_json.h"
#include "setup_link.h"
#include "target_table.h"
#include "text.h"
#include "whole.h"
