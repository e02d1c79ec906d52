#include "ui/spear_result.h"

#include "framework/data_exchange.h"
#include "ui/result.h"
#include "ui/result_fields.h"

using namespace veltrane;

IMPLEMENT_DYNAMIC(Spear_Result, CDialog)

BEGIN_MESSAGE_MAP(Spear_Result, CDialog)
  ON_WM_CREATE()
  ON_WM_ACTIVATE()
  ON_BN_CLICKED(IDC_LIBERATE, &Spear_Result::OnLiberate)
END_MESSAGE_MAP()

Spear_Result::Spear_Result() : CDialog(IDD_SPEAR_RESULT) { m_input.weapon = Weapon::DualSpear; }

Spear_Result::~Spear_Result() = default;

// The four Dual Sword skills are not handed over; no Dual Spear row reads them.
void Spear_Result::SetInputs(std::int32_t attack, std::int32_t balance, std::int32_t will,
                             std::int32_t agility, std::int32_t extraDamage, std::int32_t moonSplitter,
                             std::int32_t combatMastery, std::int32_t smashMastery, std::int32_t criticalHit,
                             std::int32_t windmill, std::int32_t glidingFury, std::int32_t lightningFury,
                             std::int32_t spFuryNo7, std::int32_t target) {
  m_input.attack = attack;
  m_input.balance = balance;
  m_input.will = will;
  m_input.agility = agility;
  m_input.extra_damage = extraDamage;
  m_input.rank(Skill::MoonSplitter) = moonSplitter;
  m_input.rank(Skill::CombatMastery) = combatMastery;
  m_input.rank(Skill::SmashMastery) = smashMastery;
  m_input.rank(Skill::CriticalHit) = criticalHit;
  m_input.rank(Skill::Windmill) = windmill;
  m_input.rank(Skill::GlidingFury) = glidingFury;
  m_input.rank(Skill::LightningFury) = lightningFury;
  m_input.rank(Skill::SpFuryNo7) = spFuryNo7;
  m_input.target_position = target;
}

void Spear_Result::DoDataExchange(CDataExchange *pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_LIBERATE, m_liberateButton);
}

int Spear_Result::OnCreate(LPCREATESTRUCT) {
  if (Default() == -1) return -1;
  m_base = compute_base_damage(m_input, normal_base_offset);
  return 0;
}

void Spear_Result::OnActivate(UINT, CWnd *, BOOL) {
  // The default lets the dialog put the focus back on its last focused control.
  Default();
  ShowRowValues(*this, evaluate_table(m_table, m_input, m_base), Spear_Fields);
}

// The bases are computed afresh from the stored input each time, never shifted
// from the old ones, so switching off gives back exactly the first numbers.
void Spear_Result::OnLiberate() {
  if (m_liberate) {
    m_liberateButton.SetWindowText(L"리버레이트 /On");
    m_base = compute_base_damage(m_input, normal_base_offset);
    m_liberate = false;
  } else {
    m_liberateButton.SetWindowText(L"리버레이트 /Off");
    m_base = compute_base_damage(m_input, liberate_base_offset);
    m_liberate = true;
  }
  // Sent, not posted: every field is rewritten before the click is done.
  SendMessage(WM_ACTIVATE, 0, 0);
}
