// The input/output areas of the SIM toolkit view: small child forms laid over the view's
// placeholder, one for a key (form 264), one for a text (265) and one for a text to read
// (267). Each answers its view and then goes away; the view only keeps weak pointers.
#pragma once

#include <wx/panel.h>

#include <cstdint>
#include <string>

class wxTextCtrl;

namespace ui {

class SimToolkitView;

class StkIOArea : public wxPanel {
 public:
  enum : int { IDC_PROMPT = 1260, IDC_OK = 1, IDC_CANCEL = 2 };

  StkIOArea();
  explicit StkIOArea(uint32_t formId);
  ~StkIOArea() override;

  // Creates the area's window from its form as a child of the view, hidden; false when the
  // form does not load.
  bool CreateArea(SimToolkitView* view);
  uint32_t FormId() const { return formId_; }
  // The prompt (a label in the question forms, the read-only text in form 267).
  virtual void SetPrompt(const std::string& text);

 protected:
  SimToolkitView* View() const { return view_; }
  wxTextCtrl* Edit(int id) const;
  // The area has answered: it is hidden at once and destroyed from the event loop (it may
  // be inside its own button's handler); the view gets the focus back while it is shown.
  void CloseArea();
  // Runs once the window and its controls exist.
  virtual void OnCreated() {}
  virtual void OnOK() = 0;
  virtual void OnCancel() {}

 private:
  void OnButton(wxCommandEvent& event);

  uint32_t formId_ = 0;
  SimToolkitView* view_ = nullptr;
};

// GET INKEY: one key (edit 1263, at most two characters typed, so that a second one can be
// refused); OK is enabled only while the edit holds text.
class StkIOGetKeyArea : public StkIOArea {
 public:
  enum : int { kFormId = 264, IDC_KEY = 1263 };
  StkIOGetKeyArea();
  void SetInput(int32_t coding, int inputKind);
  int InputKind() const { return inputKind_; }

 protected:
  void OnCreated() override;
  void OnOK() override;
  void OnCancel() override;

 private:
  void UpdateOk();
  int inputKind_ = 0;
  int32_t coding_ = 0;
};

// GET INPUT: a text (edit 1268) of the input kind between the minimum and the maximum
// length; with echo off what is typed shows masked, and is wiped when the area goes.
class StkIOGetStringArea : public StkIOArea {
 public:
  enum : int { kFormId = 265, IDC_TEXT = 1268 };
  StkIOGetStringArea();
  ~StkIOGetStringArea() override;
  void SetInput(int32_t coding, int inputKind, bool echo, int minLength, int maxLength,
                const std::string& defaultText);
  bool Echo() const { return echo_; }
  int MinLength() const { return minLength_; }
  int MaxLength() const { return maxLength_; }

 protected:
  void OnOK() override;
  void OnCancel() override;

 private:
  // The typed text as UTF-8; the edit's copies are overwritten.
  std::string TakeText();
  void ClearText();
  int inputKind_ = 2;
  int minLength_ = 0;
  int maxLength_ = 200;
  int32_t coding_ = 0;
  bool echo_ = true;
};

// A text to read: with `wait` its OK answers the view; without, the OK button is hidden and
// the area stays until the view closes it.
class StkIOInfoMsgArea : public StkIOArea {
 public:
  enum : int { kFormId = 267 };
  StkIOInfoMsgArea();
  void SetPrompt(const std::string& text) override;
  void SetWait(bool wait);

 protected:
  void OnOK() override;
};

}  // namespace ui
