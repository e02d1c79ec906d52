// The input window: five statistics, twelve skill ranks, the target and the
// weapon; checks them and opens the chosen weapon's result window.
#pragma once

#include "core/attack_table.h"
#include "core/damage_input.h"
#include "core/rank_scale.h"
#include "framework/framework.h"

class CVeltraneDlg : public CDialog {
public:
  CVeltraneDlg();
  ~CVeltraneDlg() override;

  // The controls as they are now, as one calculation's input: the number fields
  // read as signed integers (0 when the text does not translate), the list
  // positions (-1 for no selection) and the chosen weapon.
  veltrane::Damage_Input ReadInput() const;

protected:
  DECLARE_MESSAGE_MAP()

  // Overrides.
  // Called by the base initialisation: binds the thirteen lists.
  void DoDataExchange(CDataExchange *pDX) override;
  // Called before the window shows: About item, icons, no weapon, filled lists,
  // and the calculate button as the default one.
  BOOL OnInitDialog() override;

  // Handlers.
  // Called for a system-menu command: the About item opens the About box.
  void OnSysCommand(UINT id, LPARAM lParam);
  // Called to paint: draws the icon while minimised.
  void OnPaint();
  // Called when the minimised window is dragged: the cursor to show.
  HCURSOR OnQueryDragIcon();
  // Called for "데미지 계산 시작": checks the input, opens the result window.
  void OnCalculate();
  // Called when "듀얼소드" is chosen.
  void OnDualSword();
  // Called when "듀얼스피어" is chosen.
  void OnDualSpear();
  // Called for "랭크 최대 설정": every rank list on its highest rank.
  void OnRankMax();

private:
  // Fills the rank lists and the target list; called once, by OnInitDialog.
  void FillLists();

  // The list of each skill, in the order the lists are filled and set to their
  // highest rank.
  struct RankList {
    veltrane::Skill skill;
    CComboBox CVeltraneDlg::*list;
  };
  static const RankList s_rankLists[veltrane::skill_count];

  // Members.
  HICON m_hIcon; // shared resource icon, never destroyed
  veltrane::Weapon m_weapon;
  CComboBox m_gutStinger;
  CComboBox m_bearBlower;
  CComboBox m_thousandNeedle;
  CComboBox m_moonSplitter;
  CComboBox m_combatMastery;
  CComboBox m_smashMastery;
  CComboBox m_criticalHit;
  CComboBox m_windmill;
  CComboBox m_glidingFury;
  CComboBox m_lightningFury;
  CComboBox m_spFuryNo7;
  CComboBox m_target;
  CComboBox m_doubleCrescent;
};
