#include "ui/spear_result.h"

#include "core/damage_input.h"
#include "core/rank_scale.h"
#include "framework/data_exchange.h"
#include "ui/resource.h"

using namespace veltrane;

IMPLEMENT_DYNAMIC(Spear_Result, CDialog)

BEGIN_MESSAGE_MAP(Spear_Result, CResultDlg)
  ON_BN_CLICKED(IDC_LIBERATE, &Spear_Result::OnLiberate)
END_MESSAGE_MAP()

Spear_Result::Spear_Result() : CResultDlg(IDD_SPEAR_RESULT, Weapon::DualSpear, Spear_Fields) {}

Spear_Result::~Spear_Result() = default;

// The four Dual Sword skills are not handed over; no Dual Spear row reads them.
void Spear_Result::SetInputs(std::int32_t attack, std::int32_t balance, std::int32_t will,
                             std::int32_t agility, std::int32_t extraDamage, std::int32_t moonSplitter,
                             std::int32_t combatMastery, std::int32_t smashMastery, std::int32_t criticalHit,
                             std::int32_t windmill, std::int32_t glidingFury, std::int32_t lightningFury,
                             std::int32_t spFuryNo7, std::int32_t target) {
  StoreSharedInputs(attack, balance, will, agility, extraDamage, moonSplitter, combatMastery, smashMastery,
                    criticalHit, windmill, glidingFury, lightningFury, spFuryNo7, target);
}

void Spear_Result::DoDataExchange(CDataExchange *pDX) {
  CResultDlg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_LIBERATE, m_liberateButton);
}

// The evaluation computes the bases afresh from the setup each time, never
// shifted from the old ones, so switching off gives back exactly the first numbers.
void Spear_Result::OnLiberate() {
  m_setup.liberate = !m_setup.liberate;
  m_liberateButton.SetWindowText(m_setup.liberate ? L"리버레이트 /Off" : L"리버레이트 /On");
  // Sent, not posted: every field is rewritten before the click is done.
  SendMessage(WM_ACTIVATE, 0, 0);
}
