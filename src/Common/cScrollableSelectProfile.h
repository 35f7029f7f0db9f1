#pragma once
// The screen on which the user chooses, creates and deletes player profiles:
// the names in a scrollable list, a text box for the name, an OK button whose
// caption tells an existing name from a new one, a delete button with a
// confirmation, and two ways out without a choice. Choosing makes the profile
// the current player, creating it when the name is new.

#include "engine/Ui/cBack.h"
#include "engine/util/cSingleton.h"

namespace Engine {
class cBorder;
class cTextAnimButton;
class cTextBox;
class cTextLine;
class iXML;
} // namespace Engine

class cScrollableList;

class cScrollableSelectProfile : public Engine::cSingleton<cScrollableSelectProfile>, public Engine::cBack {
public:
    using fClose = void (*)();

    cScrollableSelectProfile();
    ~cScrollableSelectProfile() noexcept override;

    // Reads "UI/SelectUser.xml".
    virtual void loadXML();
    virtual void updateList();

    void process() override;
    void loadXML(Engine::iXML* xml_doc) override;
    void enabled() override;
    void disabled() override;

    void setOnOk(fClose _callback) { onOkCallback = _callback; }
    void setOnCancel(fClose _callback) { onCancelCallback = _callback; }

    cScrollableList* getList() const { return list; }
    Engine::cTextBox* getNameEdit() const { return nameEdit; }
    Engine::cTextAnimButton* getOkButton() const { return okButton; }
    Engine::cTextAnimButton* getExitButton() const { return exitButton; }
    Engine::cTextAnimButton* getDeleteButton() const { return deleteButton; }
    Engine::cTextAnimButton* getCancelButton() const { return cancelButton; }
    const Engine::WString& getOkCaption() const { return okCaption; }
    const Engine::WString& getNewCaption() const { return newCaption; }
    const Engine::WString& getConfirmText() const { return confirmText; }
    Engine::Int getProfileLimit() const { return profileLimit; }

    static void onOk(Engine::cView* _parent);
    static void onCancel(Engine::cView* _parent);
    static void onCancelForced(Engine::cView* _parent);
    static void onDelete(Engine::cView* _parent);
    static void onDeleteConfirm(Engine::cView* _yesno);
    static void onDeleteCancel(Engine::cView* _yesno);
    static void onNameSelect(Engine::cView* _button);
    static void onNameChanged(Engine::cTextBox* _edit);
    static Engine::Bool OnConfirmChar(wchar_t* _chr);
    static Engine::Bool isNameInsideList();
    // Whether a new player can be made: the list is below its limit and an ID
    // is free.
    Engine::Bool canMakeNewPlayer() const;

private:
    void unbindKeys();
    // The prompt says why a new name can't be made, or asks for a name.
    void tellWhyNoNewPlayer(Engine::Bool _noFreeID);
    void leave(fClose _callback);

    cScrollableList* list = nullptr;
    Engine::cTextBox* nameEdit = nullptr;
    Engine::cTextAnimButton* exitButton = nullptr;
    Engine::cTextAnimButton* deleteButton = nullptr;
    Engine::cTextAnimButton* okButton = nullptr;
    Engine::cTextAnimButton* cancelButton = nullptr;
    Engine::cBorder* background = nullptr;
    Engine::cBorder* bigLogo = nullptr;
    Engine::cBorder* nameBacking = nullptr;
    Engine::cTextLine* prompt = nullptr;
    Engine::WString promptText;
    fClose onOkCallback = nullptr;
    fClose onCancelCallback = nullptr;
    Engine::WString okCaption;
    Engine::WString newCaption;
    Engine::WString confirmText;
    Engine::Bool loaded = false;
    Engine::Int profileLimit = 50;
    Engine::iXML* layoutDocument = nullptr;
};
