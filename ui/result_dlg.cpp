#include "ui/result_dlg.h"
#include "core/attack_table.h"
#include "core/damage_input.h"
#include "core/display.h"
#include "core/rank_scale.h"
#include "model/setup_evaluation.h"

#include <algorithm>
#include <array>

using namespace veltrane;

BEGIN_MESSAGE_MAP(CResultDlg, CDialog)
  ON_WM_CREATE()
  ON_WM_ACTIVATE()
END_MESSAGE_MAP()

CResultDlg::CResultDlg(UINT templateId, Weapon weapon, std::span<const Row_Fields> fields)
    : CDialog(templateId), m_fields(fields) {
  m_setup.input.weapon = weapon;
}

CResultDlg::~CResultDlg() = default;

void CResultDlg::StoreSharedInputs(std::int32_t attack, std::int32_t balance, std::int32_t will,
                                   std::int32_t agility, std::int32_t extraDamage, std::int32_t moonSplitter,
                                   std::int32_t combatMastery, std::int32_t smashMastery,
                                   std::int32_t criticalHit, std::int32_t windmill, std::int32_t glidingFury,
                                   std::int32_t lightningFury, std::int32_t spFuryNo7, std::int32_t target) {
  m_setup.input.attack = attack;
  m_setup.input.balance = balance;
  m_setup.input.will = will;
  m_setup.input.agility = agility;
  m_setup.input.extra_damage = extraDamage;
  // The Dual Sword stores it as handed over and never reads it, so -1 is harmless there.
  m_setup.input.rank(Skill::MoonSplitter) = moonSplitter;
  m_setup.input.rank(Skill::CombatMastery) = combatMastery;
  m_setup.input.rank(Skill::SmashMastery) = smashMastery;
  m_setup.input.rank(Skill::CriticalHit) = criticalHit;
  m_setup.input.rank(Skill::Windmill) = windmill;
  m_setup.input.rank(Skill::GlidingFury) = glidingFury;
  m_setup.input.rank(Skill::LightningFury) = lightningFury;
  m_setup.input.rank(Skill::SpFuryNo7) = spFuryNo7;
  m_setup.input.target_position = target;
}

// A window always opens with the normal base, Liberate off, even when the same
// object was closed with it on.
int CResultDlg::OnCreate(LPCREATESTRUCT) {
  if (Default() == -1) return -1;
  m_setup.liberate = false;
  return 0;
}

void CResultDlg::OnActivate(UINT, CWnd *, BOOL) {
  // The default lets the dialog put the focus back on its last focused control.
  Default();
  const Evaluation evaluation = evaluate(m_setup);
  ShowRowValues(evaluation.rows(), m_fields);
}

void CResultDlg::ShowRowValues(std::span<const Row_Values> values, std::span<const Row_Fields> fields) {
  const std::size_t rows = std::min(values.size(), fields.size());
  for (std::size_t i = 0; i < rows; ++i)
    WriteField(fields[i].normal_min, values[i].normal_min);
  for (std::size_t i = 0; i < rows; ++i)
    if (fields[i].critical_min != no_field) WriteField(fields[i].critical_min, values[i].critical_min);
  for (std::size_t i = 0; i < rows; ++i)
    WriteField(fields[i].normal_max, values[i].normal_max);
  for (std::size_t i = 0; i < rows; ++i)
    if (fields[i].critical_max != no_field) WriteField(fields[i].critical_max, values[i].critical_max);
}

// The platform's integer write would wrap a number past 32 bits, so the text is
// written as it stands; its characters are ASCII digits and a sign, which widen
// unchanged.
void CResultDlg::WriteField(int id, double value) {
  const Display_Int::Text text = to_display_int(value).text();
  std::array<wchar_t, Display_Int::max_text_length + 1> wide{};
  std::copy(text.view().begin(), text.view().end(), wide.begin());
  SetDlgItemText(id, wide.data());
}
