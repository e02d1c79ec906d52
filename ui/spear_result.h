// The Dual Spear result window: the 54 numbers of one calculation, rewritten
// from the model on every activation, and the Liberate switch that raises the
// base damage.
#pragma once

#include "core/rank_scale.h"
#include "framework/button.h"
#include "ui/result_dlg.h"

#include <cstdint>

class Spear_Result : public CResultDlg {
public:
  DECLARE_DYNAMIC(Spear_Result)

  Spear_Result();
  ~Spear_Result() override;

  // Must be called before DoModal; stores the values as they are and checks nothing.
  void SetInputs(std::int32_t attack, std::int32_t balance, std::int32_t will, std::int32_t agility,
                 std::int32_t extraDamage, std::int32_t moonSplitter, std::int32_t combatMastery,
                 std::int32_t smashMastery, std::int32_t criticalHit, std::int32_t windmill,
                 std::int32_t glidingFury, std::int32_t lightningFury, std::int32_t spFuryNo7,
                 std::int32_t target);

protected:
  DECLARE_MESSAGE_MAP()

  // Overrides.
  // Binds the Liberate button.
  void DoDataExchange(CDataExchange *pDX) override;

  // Handlers.
  // Called for a click on the Liberate button: switches the state and refreshes every field.
  void OnLiberate();

private:
  CButton m_liberateButton;
};
