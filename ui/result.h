// The Dual Sword result window: the 84 numbers of one calculation, rewritten
// from the model every time the window is activated or deactivated.
#pragma once

#include "framework/dialog.h"
#include "model/model.h"
#include "ui/result_fields.h"

#include <cstdint>
#include <span>

class Result : public CDialog {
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

protected:
  DECLARE_MESSAGE_MAP()

  // Handlers.
  // Called while the window is being created, before its controls exist: the base damage.
  int OnCreate(LPCREATESTRUCT createStruct);
  // Called on every activation and deactivation: evaluates the table and rewrites every field.
  void OnActivate(UINT state, CWnd *other, BOOL minimized);

private:
  veltrane::Damage_Input m_input;
  std::array<veltrane::Attack_Row, veltrane::Sword_Table.size()> m_table = veltrane::Sword_Table;
  veltrane::Base_Damage m_base;
};

// Writes a table's values into a result window's fields in four passes: every
// normal minimum in row order, then the critical minimums, then the normal
// maximums, then the critical maximums. Each shows the model's whole number in
// full, with a minus sign when negative.
void ShowRowValues(CWnd &window, std::span<const veltrane::Row_Values> values,
                   std::span<const veltrane::Row_Fields> fields);
