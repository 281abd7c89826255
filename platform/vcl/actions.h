// Actions: commands that several controls share (caption, enabled, checked, hint, picture),
// kept in action lists. A control linked to an action (TControl::SetAction) follows it
// through its action link: each change of the action reaches the link's setters and then
// the control's ActionChange; a click of a control without its own OnClick executes the
// action.
#pragma once

#include "vcl/classes.h"

#include <string>
#include <vector>

namespace vcl {

class TBasicActionLink;
class TControl;
class TCustomActionList;
class TCustomImageList;

class TBasicAction : public TComponent {
public:
    explicit TBasicAction(TComponent* AOwner);
    // The links of the action's clients lose their action.
    ~TBasicAction() override;
    // Runs OnExecute; false when there is none.
    virtual bool Execute();
    // Runs OnUpdate; false when there is none.
    virtual bool Update();
    // The component that executed the action last (a control's click sets it).
    TComponent* ActionComponent = nullptr;
    TNotifyEvent OnExecute;
    TNotifyEvent OnUpdate;

    void RegisterChanges(TBasicActionLink* Value);
    void UnRegisterChanges(TBasicActionLink* Value);

protected:
    // Tells every client's link that the action changed.
    void Change();
    const std::vector<TBasicActionLink*>& Clients() const { return clients_; }

private:
    std::vector<TBasicActionLink*> clients_;
};

// The connection of one client to one action.
class TBasicActionLink : public TObject {
public:
    TBasicActionLink() = default;
    ~TBasicActionLink() override;
    TBasicActionLink(const TBasicActionLink&) = delete;
    TBasicActionLink& operator=(const TBasicActionLink&) = delete;

    TBasicAction* Action() const { return action_; }
    void SetAction(TBasicAction* Value);
    // Executes the action on behalf of AComponent; false without an action.
    virtual bool Execute(TComponent* AComponent = nullptr);
    virtual bool Update();
    // Called with the action after each of its changes.
    TNotifyEvent OnChange;

protected:
    friend class TBasicAction;
    // Remembers the client; a derived link calls it from its own constructor.
    virtual void AssignClient(TObject*) {}
    virtual void Change();

    TBasicAction* action_ = nullptr;
};

class TContainedAction : public TBasicAction {
public:
    explicit TContainedAction(TComponent* AOwner) : TBasicAction(AOwner) {}
    ~TContainedAction() override;
    TCustomActionList* ActionList() const { return actionList_; }
    // Moves the action into Value's list (nullptr: into none).
    void SetActionList(TCustomActionList* Value);
    // Its place in its list, or -1.
    int Index() const;
    std::string Category;

private:
    friend class TCustomActionList;
    TCustomActionList* actionList_ = nullptr;
};

class TCustomAction : public TContainedAction {
public:
    explicit TCustomAction(TComponent* AOwner) : TContainedAction(AOwner) {}

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& Value);
    bool Checked() const { return checked_; }
    void SetChecked(bool Value);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool Value);
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& Value);
    // The action's picture in its list's Images; -1 for none.
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int Value);
    bool Visible() const { return visible_; }
    void SetVisible(bool Value);
    // The images of the action's list, or nullptr.
    TCustomImageList* Images() const;
    // Disabled actions do not execute.
    bool Execute() override;

private:
    // Stores a new value: every client's link hears it first, then the action changes.
    template <typename T, typename Setter> void ChangeProperty(T& Field, const T& Value, Setter LinkSetter);

    std::string caption_;
    bool checked_ = false;
    bool enabled_ = true;
    std::string hint_;
    int imageIndex_ = -1;
    bool visible_ = true;
};

class TAction : public TCustomAction {
public:
    using TCustomAction::TCustomAction;
};

// A link to an action with the properties of TCustomAction. Each setter is called when
// the action changes that property; a derived link applies it to its client when the
// property is linked (Is...Linked).
class TActionLink : public TBasicActionLink {
public:
    virtual bool IsCaptionLinked() const;
    virtual bool IsCheckedLinked() const;
    virtual bool IsEnabledLinked() const;
    virtual bool IsHintLinked() const;
    virtual bool IsImageIndexLinked() const;
    virtual bool IsVisibleLinked() const;
    virtual void SetCaption(const std::string&) {}
    virtual void SetChecked(bool) {}
    virtual void SetEnabled(bool) {}
    virtual void SetHint(const std::string&) {}
    virtual void SetImageIndex(int) {}
    virtual void SetVisible(bool) {}

protected:
    // The action as a custom action, or nullptr.
    TCustomAction* CustomAction() const;
};

// The link of a control: caption, enabled, hint and visibility go to the control while
// they still equal the action's.
class TControlActionLink : public TActionLink {
public:
    explicit TControlActionLink(TControl* AClient);
    bool IsCaptionLinked() const override;
    bool IsEnabledLinked() const override;
    bool IsHintLinked() const override;
    bool IsVisibleLinked() const override;
    void SetCaption(const std::string& Value) override;
    void SetEnabled(bool Value) override;
    void SetHint(const std::string& Value) override;
    void SetVisible(bool Value) override;

protected:
    void AssignClient(TObject* AClient) override;
    TControl* Client() const { return client_; }

private:
    TControl* client_ = nullptr;
};

class TCustomActionList : public TComponent {
public:
    explicit TCustomActionList(TComponent* AOwner) : TComponent(AOwner) {}
    ~TCustomActionList() override;
    int ActionCount() const { return static_cast<int>(actions_.size()); }
    TContainedAction* Actions(int Index) const { return actions_.at(static_cast<size_t>(Index)); }
    // The pictures of the actions' ImageIndex; the list forgets a freed image list.
    TCustomImageList* Images() const { return images_; }
    void SetImages(TCustomImageList* Value);
    TNotifyEvent OnChange;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TContainedAction;
    void Changed();
    std::vector<TContainedAction*> actions_;
    TCustomImageList* images_ = nullptr;
};

class TActionList : public TCustomActionList {
public:
    using TCustomActionList::TCustomActionList;
};

} // namespace vcl
