#include "Game/cGame.h"

#include "Game/Board/BoardRecord.h"
#include "Game/Board/cBoard.h"
#include "Game/cProgressBar.h"
#include "Game/cTimeBar.h"

#include "engine/config/cProfile.h"
#include "engine/files/cByteSink.h"
#include "engine/files/cFileManager.h"
#include "engine/util/ErrorCallStack.h"
#include "engine/util/SysLog.h"

#include <memory>
#include <utility>

using namespace Engine;

// The save game: the level in progress, one binary file per profile made of
// the progress bar's, the time bar's and the board's records, little-endian.

namespace {

const char* const kAsideSuffix = ".othersize";

struct FileCloser {
    void operator()(iFile* _file) const
    {
        _file->close();
        delete _file;
    }
};

using SaveFile = std::unique_ptr<iFile, FileCloser>;

// A save this level can't take is kept beside it under a name that says why,
// never deleted: it may be the player's. One that can't be moved (a read-only
// disk) stays where it is; the level starts afresh either way.
void keepSaveAside(SaveFile _file, const String& _name, const char* _mark, const String& _what,
                   const String& _failure)
{
    _file.reset();
    sysLogFailuresOf([&] {
        ENGINE_TRY
            const String aside = cFileManager::getInstance()->keepAside(_name, _mark);
            sysLog(_what + " kept as " + aside + (_failure.empty() ? String() : ": " + _failure));
        ENGINE_CATCH("void keepSaveAside(SaveFile _file, const String& _name, const char* _mark, const String& _what, const String& _failure)")
    });
}

} // namespace

String cGame::getSaveFileName()
{
    ENGINE_TRY
        cProfile* profile = cProfile::getInstance();
        if (!profile)
            return String();
        String id;
        // A profile whose user is not listed (being deleted or never saved) has no save game.
        try {
            id = profile->getProfileID();
        } catch (const cString&) {
            return String();
        }
        return cProfile::getProfilesDir() + id + ".save";
    ENGINE_CATCH("String cGame::getSaveFileName()")
}

Bool cGame::saveFileExists()
{
    ENGINE_TRY
        cFileManager* files = cFileManager::getInstance();
        const String name = getSaveFileName();
        return files && !name.empty() && files->isExist(name);
    ENGINE_CATCH("Bool cGame::saveFileExists()")
}

void cGame::deleteSaveFile()
{
    ENGINE_TRY
        cFileManager* files = cFileManager::getInstance();
        const String name = getSaveFileName();
        if (files && !name.empty())
            files->deleteFile(name);
    ENGINE_CATCH("void cGame::deleteSaveFile()")
}

Bool cGame::isSaveGameExist() { return saveFileExists(); }

void cGame::deleteSaveGame() { deleteSaveFile(); }

void cGame::saveGame()
{
    ENGINE_TRY
        cBoard* board = cBoard::getInstance();
        cFileManager* files = cFileManager::getInstance();
        const String name = getSaveFileName();
        if (!isVisible() || !board || !board->isPlaying() || !files || name.empty())
            return;
        cByteSink record;
        save(&record);
        // Written beside the old file and renamed over it: a failed write keeps
        // the previous save and throws, so that the player's save that called
        // us knows the level is not saved.
        files->writeWholeFile(name, record.bytes.data(), ULong(record.bytes.size()));
    ENGINE_CATCH("void cGame::saveGame()")
}

Bool cGame::loadGame()
{
    ENGINE_TRY
        cFileManager* files = cFileManager::getInstance();
        const String name = getSaveFileName();
        if (!files || name.empty() || !files->isExist(name))
            return false;
        SaveFile file(files->open(name));
        if (!file)
            return false;
        String failure;
        try {
            load(file.get());
            return true;
        } catch (const cString& _failure) {
            failure = _failure;
        } catch (const String& _failure) {
            failure = _failure;
        } catch (const char* _failure) {
            failure = _failure ? _failure : "";
        }
        if (failure.find(kBoardOfAnotherSize) != String::npos) {
            keepSaveAside(std::move(file), name, kAsideSuffix, "Savegame of another board size", failure);
            return false;
        }
        sysLog("Savegame corrupted: " + failure);
        keepSaveAside(std::move(file), name, cFileManager::kDamagedMark, "Savegame that can't be read", String());
        return false;
    ENGINE_CATCH("Bool cGame::loadGame()")
}

void cGame::save(iFile* _file)
{
    ENGINE_TRY
        progressBar->save(_file);
        timeBar->save(_file);
        if (cBoard* board = cBoard::getInstance())
            board->save(_file);
    ENGINE_CATCH("void cGame::save( iFile * _file )")
}

void cGame::load(iFile* _file)
{
    ENGINE_TRY
        progressBar->load(_file);
        timeBar->load(_file);
        cBoard* board = cBoard::getInstance();
        if (!board)
            throw String("Board not found!");
        board->load(_file);
    ENGINE_CATCH("void cGame::load( iFile * _file )")
}
