// The input window, run modally and driven from inside its own message loop.
#include "core/attack_table.h"
#include "core/damage_input.h"
#include "core/display.h"
#include "core/rank_scale.h"
#include "core/target_table.h"
#include "model/setup.h"
#include "tests/ui/modal_steps.h"
#include "ui/icon_position.h"
#include "ui/resource.h"
#include "ui/text.h"
#include "ui/veltrane_app.h"
#include "ui/veltrane_dlg.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <set>
#include <string>
#include <vector>

namespace {

using veltrane::Skill;

// The order matters: fill_valid_input pairs its values with these fields by position.
constexpr std::array<int, 5> number_fields{IDC_ATTACK, IDC_BALANCE, IDC_WILL, IDC_AGILITY, IDC_EXTRA_DAMAGE};

// Ties a rank list's control to its skill, through which the tests find the labels the list should
// show.
struct Rank_List_Id {
  Skill skill;
  int id;
};
// clang-format off
constexpr std::array<Rank_List_Id, 12> rank_list_ids{{
    {Skill::GutStinger,     IDC_GUT_STINGER},
    {Skill::BearBlower,     IDC_BEAR_BLOWER},
    {Skill::ThousandNeedle, IDC_THOUSAND_NEEDLE},
    {Skill::MoonSplitter,   IDC_MOON_SPLITTER},
    {Skill::DoubleCrescent, IDC_DOUBLE_CRESCENT},
    {Skill::CombatMastery,  IDC_COMBAT_MASTERY},
    {Skill::SmashMastery,   IDC_SMASH_MASTERY},
    {Skill::CriticalHit,    IDC_CRITICAL_HIT},
    {Skill::Windmill,       IDC_WINDMILL},
    {Skill::GlidingFury,    IDC_GLIDING_FURY},
    {Skill::LightningFury,  IDC_LIGHTNING_FURY},
    {Skill::SpFuryNo7,      IDC_SP_FURY_NO7},
}};
// clang-format on

int selection(HWND dlg, int id) {
  // CB_ERR, which is -1, means that nothing is chosen.
  return static_cast<int>(::SendDlgItemMessageW(dlg, id, CB_GETCURSEL, 0, 0));
}
// Position -1 clears the choice. Setting it this way sends the dialog no change notification,
// unlike a choice made by the player.
void select(HWND dlg, int id, int position) {
  ::SendDlgItemMessageW(dlg, id, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
}
int checked(HWND dlg, int id) { return static_cast<int>(::IsDlgButtonChecked(dlg, id)); }

std::vector<std::wstring> list_entries(HWND dlg, int id) {
  std::vector<std::wstring> entries;
  const int count = static_cast<int>(::SendDlgItemMessageW(dlg, id, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    // CB_GETLBTEXTLEN leaves out the terminating zero, while CB_GETLBTEXT writes one. It lands on
    // the terminator that the string keeps behind its last character.
    std::wstring text(
        static_cast<std::size_t>(::SendDlgItemMessageW(dlg, id, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0)),
        L'\0');
    ::SendDlgItemMessageW(dlg, id, CB_GETLBTEXT, static_cast<WPARAM>(i),
                          reinterpret_cast<LPARAM>(text.data()));
    entries.push_back(text);
  }
  return entries;
}

// Everything the player can see change in the input window.
struct Controls {
  // Texts of the number fields, in the order of number_fields.
  std::vector<std::wstring> fields;
  // The twelve rank lists in the order of rank_list_ids, then the target list, so back() is always
  // the target.
  std::vector<int> selections;
  int sword_check;
  int spear_check;

  // Takes a snapshot. Two of them, from before and after an action, compare with == to show
  // whether the action touched a control.
  static Controls of(HWND dlg) {
    Controls c{{}, {}, checked(dlg, IDC_DUAL_SWORD), checked(dlg, IDC_DUAL_SPEAR)};
    for (int id : number_fields)
      c.fields.push_back(item_text(dlg, id));
    for (const Rank_List_Id &list : rank_list_ids)
      c.selections.push_back(selection(dlg, list.id));
    c.selections.push_back(selection(dlg, IDC_TARGET));
    return c;
  }
  bool operator==(const Controls &) const = default;
};

// A complete input that the check accepts, up to the weapon.
void fill_valid_input(HWND dlg) {
  // By position: attack 300, balance 60, will 100, agility 80, extra damage 20.
  const wchar_t *values[] = {L"300", L"60", L"100", L"80", L"20"};
  for (std::size_t i = 0; i < number_fields.size(); ++i)
    ::SetDlgItemTextW(dlg, number_fields[i], values[i]);
  for (const Rank_List_Id &list : rank_list_ids)
    select(dlg, list.id, 0);
  // An arbitrary target. The weapon is left open on purpose: the tests choose it with a click on
  // the radio button, or leave it out to provoke the refusal.
  select(dlg, IDC_TARGET, 10);
}

// Runs the input window as the application's main window, as start-up does.
class InputWindow : public ::testing::Test {
protected:
  // Set before the window runs and cleared before the fixture destroys dlg, so theApp does not
  // keep a pointer to a dead object.
  void SetUp() override { theApp.m_pMainWnd = &dlg; }
  void TearDown() override { theApp.m_pMainWnd = nullptr; }

  // Can be called several times in one test; the same dlg object then opens a new window each
  // time.
  INT_PTR run(std::vector<Modal_Step> steps) { return run_modal(dlg, std::move(steps)); }
  HWND window() const { return dlg.m_hWnd; }

  CVeltraneDlg dlg;
};

// Nothing may be preset: a default in a field or list would spare the player the refusal for an
// incomplete input.
TEST_F(InputWindow, OpensEmptyWithNothingChosenAndTheFocusOnAttack) {
  run({[&] {
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(window(), IDC_ATTACK));
    for (int id : number_fields)
      EXPECT_EQ(item_text(window(), id), L"") << "field " << id;
    for (const Rank_List_Id &list : rank_list_ids)
      EXPECT_EQ(selection(window(), list.id), CB_ERR) << "list " << list.id;
    EXPECT_EQ(selection(window(), IDC_TARGET), CB_ERR);
    EXPECT_EQ(checked(window(), IDC_DUAL_SWORD), BST_UNCHECKED);
    EXPECT_EQ(checked(window(), IDC_DUAL_SPEAR), BST_UNCHECKED);
    // With neither radio button checked, the weapon must read as NoWeapon, not as the first
    // weapon.
    EXPECT_EQ(dlg.ReadInput().weapon, veltrane::Weapon::NoWeapon);
    EXPECT_EQ(window_text(window()), L"Veltrane");
    dlg.EndDialog(IDCANCEL);
  }});
}

// The chosen position is used as an index into the rank scale and the target table, so a list in
// another order would calculate with the wrong entry without any error.
TEST_F(InputWindow, ListsShowTheLabelsInScaleAndTableOrder) {
  run({[&] {
    for (const Rank_List_Id &list : rank_list_ids) {
      std::vector<std::wstring> expected;
      for (std::string_view label : veltrane::rank_scale(list.skill).labels)
        expected.push_back(ToWide(label));
      EXPECT_EQ(list_entries(window(), list.id), expected) << "list " << list.id;
    }
    // The list sorts what it is given: each position is the table index.
    std::vector<std::wstring> targets;
    for (const veltrane::Target &t : veltrane::Target_Table)
      targets.push_back(ToWide(t.label));
    const std::vector<std::wstring> shown = list_entries(window(), IDC_TARGET);
    EXPECT_EQ(shown.size(), 59u);
    EXPECT_EQ(shown, targets);
    // A set drops repeated entries, so its size falls below the list's when a label occurs twice.
    EXPECT_EQ(std::set<std::wstring>(shown.begin(), shown.end()).size(), shown.size())
        << "a target is listed twice";
    dlg.EndDialog(IDCANCEL);
  }});
}

TEST_F(InputWindow, RankMaxSelectsTheHighestRankOfEveryRankListAndNothingElse) {
  // Once with no target chosen and once with one, since the button must neither set nor clear it.
  for (int target : {-1, 17}) {
    Controls before{};
    run({[&] {
           ::SetDlgItemTextW(window(), IDC_ATTACK, L"123");
           select(window(), IDC_TARGET, target);
           // One list starts away from the top, so the button is also seen to replace a choice
           // already made.
           select(window(), IDC_WINDMILL, 5);
           before = Controls::of(window());
           // The click is posted and takes effect after this step has returned; the snapshot above
           // therefore shows the state before it, and the next step checks the result.
           post_click(window(), IDC_RANK_MAX);
         },
         [&] {
           for (const Rank_List_Id &list : rank_list_ids)
             EXPECT_EQ(selection(window(), list.id), 0) << "list " << list.id;
           const Controls after = Controls::of(window());
           EXPECT_EQ(after.fields, before.fields);
           EXPECT_EQ(after.selections.back(), target) << "the target list must stay as it was";
           // Position 0 is the top of each skill's own scale, and the scales differ: rank 6 for
           // one skill, rank A for the other.
           EXPECT_EQ(list_entries(window(), IDC_COMBAT_MASTERY)[0], L"6랭크");
           EXPECT_EQ(list_entries(window(), IDC_GUT_STINGER)[0], L"A랭크");
           dlg.EndDialog(IDCANCEL);
         }});
  }
}

// Puts the same text into the five fields and reads them together through ReadInput, so a field
// wired to another reading rule stands out. A failed translation has to come back as 0 and not as
// a clipped or wrapped number.
TEST_F(InputWindow, NumberFieldsReadAsSignedIntegersAndZeroWhenTheyDoNotTranslate) {
  struct Case {
    const wchar_t *text;
    std::int32_t expected;
    const char *why;
  };
  const Case cases[] = {
      {L"", 0, "an empty field"},
      {L"abc", 0, "letters alone"},
      {L"-50", -50, "a minus sign is read, not dropped"},
      {L"0", 0, "a typed 0"},
      {L"2147483647", INT32_MAX, "the largest value"},
      {L"-2147483648", INT32_MIN, "the smallest value"},
      {L"2147483648", 0, "one past the signed range does not translate"},
  };
  run({[&] {
    for (const Case &c : cases) {
      for (int id : number_fields)
        ::SetDlgItemTextW(window(), id, c.text);
      const veltrane::Damage_Input input = dlg.ReadInput();
      for (std::int32_t value : {input.attack, input.balance, input.will, input.agility, input.extra_damage})
        EXPECT_EQ(value, c.expected) << c.why;
    }
    dlg.EndDialog(IDCANCEL);
  }});
}

// A posted click is handled between the steps, so each step reads the weapon chosen by the step
// before it and then posts the next click.
TEST_F(InputWindow, RadioButtonsChooseTheWeapon) {
  run({[&] { post_click(window(), IDC_DUAL_SPEAR); },
       [&] {
         EXPECT_EQ(dlg.ReadInput().weapon, veltrane::Weapon::DualSpear);
         post_click(window(), IDC_DUAL_SWORD);
       },
       [&] {
         EXPECT_EQ(dlg.ReadInput().weapon, veltrane::Weapon::DualSword);
         EXPECT_EQ(checked(window(), IDC_DUAL_SWORD), BST_CHECKED);
         EXPECT_EQ(checked(window(), IDC_DUAL_SPEAR), BST_UNCHECKED)
             << "one group: choosing one clears the other";
         dlg.EndDialog(IDCANCEL);
       }});
}

// What a calculate click shows: the texts of the message box, or nothing.
struct Box {
  // Stays false if no refusal appeared, and the other members then stay empty.
  bool shown = false;
  std::wstring text;
  std::wstring caption;
  std::vector<std::wstring> buttons;
  int icons = 0;
};

// A step that reads the message box owned by the input window and closes it with
// OK; a result window that an accepted input opens is closed with Cancel.
Modal_Step read_box(HWND *owner, Box *box) {
  return [owner, box] {
    HWND found = find_owned_dialog(*owner);
    // Nothing opened, so there is nothing to close; the caller sees it from shown.
    if (found == nullptr) return;
    // The caption tells the refusal from a result window. The latter is closed so that the run can
    // go on, and box is left untouched.
    if (window_text(found) != L"오류") {
      ::PostMessageW(found, WM_COMMAND, IDCANCEL, 0);
      return;
    }
    box->shown = true;
    box->caption = window_text(found);
    box->text = item_text(found, 0xFFFF); // the message text's identifier in a message box
    for (HWND child : child_windows(found)) {
      // Hidden controls are not part of what the player sees, so they do not count.
      if (!::IsWindowVisible(child)) continue;
      const LONG style = ::GetWindowLongW(child, GWL_STYLE);
      if (class_name(child) == L"Button") box->buttons.push_back(window_text(child));
      // The platform may keep an empty icon control in every message box.
      if (class_name(child) == L"Static" && (style & SS_TYPEMASK) == SS_ICON &&
          ::SendMessageW(child, STM_GETICON, 0, 0) != 0)
        box->icons += 1;
    }
    // The message below is for the OK button, so the box has to have one.
    EXPECT_NE(::GetDlgItem(found, IDOK), nullptr);
    ::PostMessageW(found, WM_COMMAND, IDOK, 0);
  };
}

// Each case brings the window into an incomplete state, clicks calculate, reads the refusal and
// compares the controls before and after. The first and third cases share the same empty fields
// and lists; the weapon alone decides which message appears, so the missing weapon is reported
// ahead of the rest of the input.
TEST_F(InputWindow, RefusalsShowTheirMessageAndLeaveEveryControlAsItWas) {
  struct Case {
    const char *name;
    void (*setup)(HWND);
    std::string expected;
  };
  const Case cases[] = {
      {"right after start", [](HWND) {}, std::string(veltrane::weapon_missing_message)},
      {"everything but a weapon", [](HWND w) { fill_valid_input(w); },
       std::string(veltrane::weapon_missing_message)},
      {"a weapon and nothing else", [](HWND) {}, std::string(veltrane::input_invalid_message)},
      {"letters in the attack field",
       [](HWND w) {
         fill_valid_input(w);
         ::SetDlgItemTextW(w, IDC_ATTACK, L"abc");
       },
       std::string(veltrane::input_invalid_message)},
      {"no target",
       [](HWND w) {
         fill_valid_input(w);
         select(w, IDC_TARGET, -1);
       },
       std::string(veltrane::input_invalid_message)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // A new window object for each case, so nothing entered for one case reaches the next. It has
    // to be the application's main window in place of the fixture's dlg.
    CVeltraneDlg fresh;
    theApp.m_pMainWnd = &fresh;
    HWND owner = nullptr;
    Controls before{};
    Box box;
    // The expected message decides whether to click a weapon: without one, the weapon refusal
    // would hide the refusal this case is about.
    const bool needs_weapon = c.expected == veltrane::input_invalid_message;
    run_modal(fresh, {[&] {
                        owner = fresh.m_hWnd;
                        c.setup(owner);
                        // The weapon comes from the radio button's own click.
                        if (needs_weapon) post_click(owner, IDC_DUAL_SWORD);
                      },
                      [&] {
                        // Taken in a step of its own, after the weapon click has been handled; in
                        // the step before, the radio button would still look unchecked.
                        before = Controls::of(owner);
                        post_click(owner, IDC_CALCULATE);
                      },
                      read_box(&owner, &box),
                      [&] {
                        // By now the message box has been closed, so this also covers changes made
                        // after the player's OK.
                        EXPECT_TRUE(Controls::of(owner) == before) << "a control changed";
                        fresh.EndDialog(IDCANCEL);
                      }});
    // Stops here without a box, as the checks below would just repeat the same failure with empty
    // texts.
    ASSERT_TRUE(box.shown) << "no message box";
    EXPECT_EQ(narrow(box.text), c.expected);
    EXPECT_EQ(box.caption, L"오류");
    EXPECT_EQ(box.buttons.size(), 1u) << "one button only";
    EXPECT_EQ(box.icons, 0) << "no icon";
  }
}

// The check must not be stricter than intended: a negative attack goes through, and an empty extra
// damage counts as 0. The result window that opens instead is closed by read_box, which leaves
// shown false.
TEST_F(InputWindow, InputsTheCheckAcceptsRaiseNoMessage) {
  struct Case {
    const char *name;
    int field;
    const wchar_t *text;
  };
  const Case cases[] = {
      {"a negative attack", IDC_ATTACK, L"-50"},
      {"an empty extra damage", IDC_EXTRA_DAMAGE, L""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    CVeltraneDlg fresh;
    theApp.m_pMainWnd = &fresh;
    HWND owner = nullptr;
    Controls before{};
    Box box;
    run_modal(fresh, {[&] {
                        owner = fresh.m_hWnd;
                        fill_valid_input(owner);
                        ::SetDlgItemTextW(owner, c.field, c.text);
                        // Posted, so the weapon is in place when the next step takes its snapshot.
                        post_click(owner, IDC_DUAL_SPEAR);
                      },
                      [&] {
                        before = Controls::of(owner);
                        post_click(owner, IDC_CALCULATE);
                      },
                      read_box(&owner, &box),
                      [&] {
                        EXPECT_TRUE(Controls::of(owner) == before) << "a control changed";
                        fresh.EndDialog(IDCANCEL);
                      }});
    EXPECT_FALSE(box.shown) << "refused with: " << narrow(box.text);
  }
}

// Enter calculates wherever the focus is in a field or a list, as the button
// does: here the refusal for the missing weapon comes up each time, and the
// window stays open.
TEST_F(InputWindow, EnterInAnyFieldOrListCalculates) {
  // The controls to try: five number fields, twelve rank lists and the target list, 18 in all.
  std::vector<int> controls(number_fields.begin(), number_fields.end());
  for (const Rank_List_Id &list : rank_list_ids)
    controls.push_back(list.id);
  controls.push_back(IDC_TARGET);
  // Sized before the steps are built, because each read_box step keeps a pointer to its element;
  // growing the vector later would leave those pointers dangling.
  std::vector<Box> boxes(controls.size());
  HWND owner = nullptr;
  std::vector<Modal_Step> steps;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    // i is copied because the steps run after the loop has ended. The other variables are taken by
    // reference and outlive the run.
    steps.push_back([&, i] {
      owner = window();
      ::SetFocus(::GetDlgItem(owner, controls[i]));
      post_key(owner, VK_RETURN);
    });
    // Closes the box again, so that the next control's Enter reaches the input window and not the
    // box before it.
    steps.push_back(read_box(&owner, &boxes[i]));
  }
  steps.push_back([&] { dlg.EndDialog(IDCANCEL); });
  // IDCANCEL comes from the last step. Any other result would mean that an Enter had closed the
  // window on the way.
  EXPECT_EQ(run(std::move(steps)), IDCANCEL) << "Enter ended the window";
  for (std::size_t i = 0; i < controls.size(); ++i) {
    SCOPED_TRACE("Enter in control " + std::to_string(controls[i]));
    EXPECT_TRUE(boxes[i].shown) << "no calculation";
    EXPECT_EQ(narrow(boxes[i].text), veltrane::weapon_missing_message);
  }
}

// The counterpart of the refusals: with a complete input and a weapon, Enter must lead to the
// result window.
TEST_F(InputWindow, EnterWithAnInputTheCheckAcceptsOpensTheResultWindow) {
  HWND result = nullptr;
  bool has_liberate = false;
  run({[&] {
         fill_valid_input(window());
         post_click(window(), IDC_DUAL_SPEAR);
       },
       [&] {
         ::SetFocus(::GetDlgItem(window(), IDC_ATTACK));
         post_key(window(), VK_RETURN);
       },
       [&] {
         result = find_owned_dialog(window());
         // result stays null and fails the ASSERT after the run, while the last step still closes
         // the input window.
         if (result == nullptr) return;
         // Looked up while the result window is open; after it has closed, its controls are gone.
         // The Liberate control identifies the Dual Spear window.
         has_liberate = ::GetDlgItem(result, IDC_LIBERATE) != nullptr;
         ::PostMessageW(result, WM_COMMAND, IDCANCEL, 0);
       },
       [&] { dlg.EndDialog(IDCANCEL); }});
  ASSERT_NE(result, nullptr) << "Enter opened no window";
  EXPECT_TRUE(has_liberate) << "the window Enter opened is not the Dual Spear result window";
}

TEST_F(InputWindow, SystemMenuEndsWithASeparatorAndTheAboutItem) {
  run({[&] {
    HMENU menu = ::GetSystemMenu(window(), FALSE);
    ASSERT_NE(menu, nullptr);
    const int count = ::GetMenuItemCount(menu);
    // Protects the positions below. GetMenuState answers with all bits set for an item that does
    // not exist, which would pass for a separator.
    ASSERT_GE(count, 2);
    EXPECT_TRUE(::GetMenuState(menu, static_cast<UINT>(count - 2), MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_EQ(::GetMenuItemID(menu, count - 1), static_cast<UINT>(IDM_ABOUTBOX));
    wchar_t text[64] = {};
    ::GetMenuStringW(menu, static_cast<UINT>(count - 1), text, 64, MF_BYPOSITION);
    EXPECT_STREQ(text, L"Veltrane 정보(&A)...");
    dlg.EndDialog(IDCANCEL);
  }});
}

// The command is compared after masking with 0xFFF0, so 17 and 31 become 16, and 0x10010 loses its
// upper bits and becomes 16 too. 32 stays 32 and 15 becomes 0, and neither opens the box.
TEST_F(InputWindow, SystemCommandsSixteenToThirtyOneOpenTheAboutBox) {
  struct Case {
    WPARAM command;
    bool opens;
    const char *why;
  };
  const Case cases[] = {
      {16, true, "the About item"},          {17, true, "the low four bits are the platform's"},
      {31, true, "the last of the sixteen"}, {0x10010, true, "bits 16 and up are dropped"},
      {32, false, "the next command"},       {15, false, "below the About item"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.why);
    bool opened = false;
    bool owner_disabled = false;
    std::wstring caption;
    // The fixture's dlg is run once per case, so the window must be able to open again after it
    // has closed.
    run({[&] { ::PostMessageW(window(), WM_SYSCOMMAND, c.command, 0); },
         [&] {
           HWND about = find_owned_dialog(window());
           opened = about != nullptr;
           // Expected for 32 and 15: no About box, and the last step ends the run.
           if (!opened) return;
           caption = window_text(about);
           // Read while the About box is open, because the owner is enabled again as soon as it
           // closes.
           owner_disabled = !::IsWindowEnabled(window());
           ::PostMessageW(about, WM_COMMAND, IDOK, 0);
         },
         [&] {
           // Once the box has gone, or was never there, the input window must accept input again;
           // a disabled one would be stuck.
           EXPECT_TRUE(::IsWindowEnabled(window()));
           dlg.EndDialog(IDCANCEL);
         }});
    EXPECT_EQ(opened, c.opens);
    if (c.opens) {
      EXPECT_EQ(caption, L"Veltrane 정보");
      EXPECT_TRUE(owner_disabled) << "the About box must be modal to the input window";
    }
  }
}

TEST_F(InputWindow, UsesTheApplicationIconForItsWindowAndForDragging) {
  // LoadIcon hands out a shared handle, so loading the same resource twice gives the same value
  // and the handles can be compared directly.
  HICON icon = ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME));
  ASSERT_NE(icon, nullptr);
  run({[&] {
    // The large icon, the small icon and the icon for dragging are asked for by separate messages,
    // so each answer is checked by itself.
    EXPECT_EQ(reinterpret_cast<HICON>(dlg.SendMessage(WM_GETICON, ICON_BIG, 0)), icon);
    EXPECT_EQ(reinterpret_cast<HICON>(dlg.SendMessage(WM_GETICON, ICON_SMALL, 0)), icon);
    EXPECT_EQ(reinterpret_cast<HICON>(dlg.SendMessage(WM_QUERYDRAGICON, 0, 0)), icon);
    dlg.EndDialog(IDCANCEL);
  }});
}

// The offset is (client - icon + 1) / 2 in integer division: 37 and 32 give 6 / 2 = 3, while 36
// and 32 give 5 / 2, cut to 2. A window smaller than the icon gives zero or a negative offset,
// where cutting toward zero and rounding down differ.
TEST(MinimisedIcon, IsCentredWithTheOddPixelRightAndTruncatedTowardZero) {
  struct Case {
    int client;
    int icon;
    int expected;
    const char *why;
  };
  const Case cases[] = {
      {36, 32, 2, "centred"},
      {37, 32, 3, "the odd pixel goes right"},
      {32, 32, 0, "exactly the icon's size"},
      {30, 32, 0, "(30 - 32 + 1) / 2 truncates toward zero, not down to -1"},
      {29, 32, -1, "(29 - 32 + 1) / 2 is exactly -1"},
      {0, 32, -15, "-31 / 2 truncates to -15"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(CentredIconOffset(c.client, c.icon), c.expected) << c.why;

  // The client rectangle's extent counts, not its corner.
  const POINT origin = MinimisedIconOrigin(RECT{10, 20, 46, 50}, 32, 32);
  // Width 46 - 10 = 36 gives 2; height 50 - 20 = 30 gives 0. Using the right and bottom edges
  // themselves would give 7 and 9.
  EXPECT_EQ(origin.x, 2);
  EXPECT_EQ(origin.y, 0);
}

} // namespace
