// What both result windows do: keep one setup (an accepted input and the
// Liberate state) and rewrite every value field from the model's evaluation of
// it on every activation and deactivation.
#pragma once

#include "core/attack_table.h"
#include "core/damage_input.h"
#include "core/rank_scale.h"
#include "framework/dialog.h"
#include "model/setup.h"
#include "ui/result_fields.h"

#include <cstdint>
#include <span>

// It declares no run-time class of its own, so Result and Spear_Result report
// CDialog as their base, as the windows always have.
class CResultDlg : public CDialog {
public:
  ~CResultDlg() override;

protected:
  DECLARE_MESSAGE_MAP()

  // The window of `templateId`, showing the results of `weapon` in `fields`,
  // one entry per row of the weapon's table.
  CResultDlg(UINT templateId, veltrane::Weapon weapon, std::span<const veltrane::Row_Fields> fields);

  // Stores the values both weapons read, as they are; checks nothing.
  void StoreSharedInputs(std::int32_t attack, std::int32_t balance, std::int32_t will, std::int32_t agility,
                         std::int32_t extraDamage, std::int32_t moonSplitter, std::int32_t combatMastery,
                         std::int32_t smashMastery, std::int32_t criticalHit, std::int32_t windmill,
                         std::int32_t glidingFury, std::int32_t lightningFury, std::int32_t spFuryNo7,
                         std::int32_t target);

  // Handlers.
  // Called while the window is being created, before its controls exist: Liberate starts off.
  int OnCreate(LPCREATESTRUCT createStruct);
  // Called on every activation and deactivation: rewrites every field from the setup's evaluation.
  void OnActivate(UINT state, CWnd *other, BOOL minimized);

  veltrane::Setup m_setup;

private:
  // Writes in four passes: every normal minimum in row order, then the critical
  // minimums, then the normal maximums, then the critical maximums.
  void ShowRowValues(std::span<const veltrane::Row_Values> values,
                     std::span<const veltrane::Row_Fields> fields);
  // Shows the model's whole number in full, with a minus sign when negative.
  void WriteField(int id, double value);

  std::span<const veltrane::Row_Fields> m_fields;
};
