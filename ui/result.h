// The Dual Sword result window: the 84 numbers of one calculation, rewritten
// from the model every time the window is activated or deactivated.
#pragma once

#include "core/rank_scale.h"
#include "ui/result_dlg.h"

#include <cstdint>

class Result : public CResultDlg {
public:
  DECLARE_DYNAMIC(Result)

  Result();
  ~Result() override;

  // Must be called before DoModal; stores the values as they are and checks nothing.
  void SetInputs(std::int32_t attack, std::int32_t balance, std::int32_t will, std::int32_t agility,
                 std::int32_t extraDamage, std::int32_t gutStinger, std::int32_t bearBlower,
                 std::int32_t thousandNeedle, std::int32_t moonSplitter, std::int32_t combatMastery,
                 std::int32_t smashMastery, std::int32_t criticalHit, std::int32_t windmill,
                 std::int32_t glidingFury, std::int32_t lightningFury, std::int32_t spFuryNo7,
                 std::int32_t target, std::int32_t doubleCrescent);
};
