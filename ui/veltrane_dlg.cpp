#include "ui/veltrane_dlg.h"

#include "core/attack_table.h"
#include "core/damage_input.h"
#include "core/rank_scale.h"
#include "core/target_table.h"
#include "model/setup.h"
#include "ui/about_dlg.h"
#include "ui/icon_position.h"
#include "ui/resource.h"
#include "ui/result.h"
#include "ui/spear_result.h"
#include "ui/text.h"

using veltrane::Skill;
using veltrane::Weapon;

// clang-format off
const CVeltraneDlg::RankList CVeltraneDlg::s_rankLists[veltrane::skill_count] = {
    {Skill::GutStinger,     &CVeltraneDlg::m_gutStinger},
    {Skill::BearBlower,     &CVeltraneDlg::m_bearBlower},
    {Skill::ThousandNeedle, &CVeltraneDlg::m_thousandNeedle},
    {Skill::MoonSplitter,   &CVeltraneDlg::m_moonSplitter},
    {Skill::CombatMastery,  &CVeltraneDlg::m_combatMastery},
    {Skill::SmashMastery,   &CVeltraneDlg::m_smashMastery},
    {Skill::CriticalHit,    &CVeltraneDlg::m_criticalHit},
    {Skill::Windmill,       &CVeltraneDlg::m_windmill},
    {Skill::GlidingFury,    &CVeltraneDlg::m_glidingFury},
    {Skill::LightningFury,  &CVeltraneDlg::m_lightningFury},
    {Skill::SpFuryNo7,      &CVeltraneDlg::m_spFuryNo7},
    {Skill::DoubleCrescent, &CVeltraneDlg::m_doubleCrescent},
};
// clang-format on

BEGIN_MESSAGE_MAP(CVeltraneDlg, CDialog)
  ON_WM_SYSCOMMAND()
  ON_WM_PAINT()
  ON_WM_QUERYDRAGICON()
  ON_BN_CLICKED(IDC_CALCULATE, &CVeltraneDlg::OnCalculate)
  ON_BN_CLICKED(IDC_DUAL_SWORD, &CVeltraneDlg::OnDualSword)
  ON_BN_CLICKED(IDC_DUAL_SPEAR, &CVeltraneDlg::OnDualSpear)
  ON_BN_CLICKED(IDC_RANK_MAX, &CVeltraneDlg::OnRankMax)
END_MESSAGE_MAP()

// The weapon is set by OnInitDialog, before any handler can run.
CVeltraneDlg::CVeltraneDlg()
    : CDialog(IDD_VELTRANE_DIALOG),
      m_hIcon(::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME))), m_weapon() {}

CVeltraneDlg::~CVeltraneDlg() = default;

void CVeltraneDlg::DoDataExchange(CDataExchange *pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_GUT_STINGER, m_gutStinger);
  DDX_Control(pDX, IDC_BEAR_BLOWER, m_bearBlower);
  DDX_Control(pDX, IDC_THOUSAND_NEEDLE, m_thousandNeedle);
  DDX_Control(pDX, IDC_MOON_SPLITTER, m_moonSplitter);
  DDX_Control(pDX, IDC_COMBAT_MASTERY, m_combatMastery);
  DDX_Control(pDX, IDC_SMASH_MASTERY, m_smashMastery);
  DDX_Control(pDX, IDC_CRITICAL_HIT, m_criticalHit);
  DDX_Control(pDX, IDC_WINDMILL, m_windmill);
  DDX_Control(pDX, IDC_GLIDING_FURY, m_glidingFury);
  DDX_Control(pDX, IDC_LIGHTNING_FURY, m_lightningFury);
  DDX_Control(pDX, IDC_SP_FURY_NO7, m_spFuryNo7);
  DDX_Control(pDX, IDC_TARGET, m_target);
  DDX_Control(pDX, IDC_DOUBLE_CRESCENT, m_doubleCrescent);
}

BOOL CVeltraneDlg::OnInitDialog() {
  CDialog::OnInitDialog();

  if (HMENU menu = GetSystemMenu(FALSE)) {
    wchar_t about[128] = {};
    ::LoadStringW(AfxGetResourceHandle(), IDS_ABOUTBOX, about, 128);
    if (about[0] != L'\0') {
      ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      ::AppendMenuW(menu, MF_STRING, IDM_ABOUTBOX, about);
    }
  }

  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);

  m_weapon = Weapon::NoWeapon;
  FillLists();

  // Enter calculates: without a default push button it would be the OK command,
  // which ends the program and loses every typed value. The template keeps a
  // plain push button; the dialog makes it the default one from here on.
  SetDefID(IDC_CALCULATE);

  // The platform focuses the first control with a tab stop: the attack field.
  return TRUE;
}

void CVeltraneDlg::FillLists() {
  for (const RankList &row : s_rankLists)
    for (std::string_view label : veltrane::rank_scale(row.skill).labels)
      (this->*row.list).AddString(ToWide(label).c_str());
  // The list sorts what it is given; added in this order, the labels end up in
  // table order, so a list position is a table index.
  for (std::int32_t index : veltrane::target_adding_order())
    m_target.AddString(ToWide(veltrane::Target_Table[static_cast<std::size_t>(index)].label).c_str());
}

void CVeltraneDlg::OnSysCommand(UINT id, LPARAM) {
  // The platform keeps the low four bits of a system command for itself.
  if ((id & 0xFFF0) == IDM_ABOUTBOX) {
    CAboutDlg about;
    about.DoModal();
  } else {
    Default();
  }
}

void CVeltraneDlg::OnPaint() {
  if (!IsIconic()) {
    CDialog::OnPaint();
    return;
  }
  CPaintDC dc(this);
  SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
  RECT client;
  GetClientRect(&client);
  const POINT origin =
      MinimisedIconOrigin(client, ::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON));
  dc.DrawIcon(origin.x, origin.y, m_hIcon);
}

HCURSOR CVeltraneDlg::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }

veltrane::Damage_Input CVeltraneDlg::ReadInput() const {
  veltrane::Damage_Input input;
  // A text that does not translate reads as 0, like a typed 0.
  input.attack = GetDlgItemInt(IDC_ATTACK);
  input.balance = GetDlgItemInt(IDC_BALANCE);
  input.will = GetDlgItemInt(IDC_WILL);
  input.agility = GetDlgItemInt(IDC_AGILITY);
  input.extra_damage = GetDlgItemInt(IDC_EXTRA_DAMAGE);
  for (const RankList &row : s_rankLists)
    input.rank(row.skill) = (this->*row.list).GetCurSel();
  input.target_position = m_target.GetCurSel();
  input.weapon = m_weapon;
  return input;
}

void CVeltraneDlg::OnCalculate() {
  const veltrane::Damage_Input input = ReadInput();
  const veltrane::Input_Check check = veltrane::check_input(input);
  if (check != veltrane::Input_Check::Accepted) {
    MessageBox(ToWide(veltrane::refusal_message(check)).c_str(), L"오류", MB_OK);
    return;
  }

  // Each result window is a local object that lives as long as its modal run.
  switch (input.weapon) {
  case Weapon::DualSword: {
    Result window;
    window.SetInputs(input.attack, input.balance, input.will, input.agility, input.extra_damage,
                     input.rank(Skill::GutStinger), input.rank(Skill::BearBlower),
                     input.rank(Skill::ThousandNeedle), input.rank(Skill::MoonSplitter),
                     input.rank(Skill::CombatMastery), input.rank(Skill::SmashMastery),
                     input.rank(Skill::CriticalHit), input.rank(Skill::Windmill),
                     input.rank(Skill::GlidingFury), input.rank(Skill::LightningFury),
                     input.rank(Skill::SpFuryNo7), input.target_position, input.rank(Skill::DoubleCrescent));
    window.DoModal();
    break;
  }
  case Weapon::DualSpear: {
    Spear_Result window;
    window.SetInputs(input.attack, input.balance, input.will, input.agility, input.extra_damage,
                     input.rank(Skill::MoonSplitter), input.rank(Skill::CombatMastery),
                     input.rank(Skill::SmashMastery), input.rank(Skill::CriticalHit),
                     input.rank(Skill::Windmill), input.rank(Skill::GlidingFury),
                     input.rank(Skill::LightningFury), input.rank(Skill::SpFuryNo7), input.target_position);
    window.DoModal();
    break;
  }
  case Weapon::NoWeapon: break;
  }
}

void CVeltraneDlg::OnDualSword() { m_weapon = Weapon::DualSword; }

void CVeltraneDlg::OnDualSpear() { m_weapon = Weapon::DualSpear; }

void CVeltraneDlg::OnRankMax() {
  for (const RankList &row : s_rankLists)
    (this->*row.list).SetCurSel(0);
}
