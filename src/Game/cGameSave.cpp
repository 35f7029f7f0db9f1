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
#include <vector>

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

// A save of another board size is refused for this level but kept beside it
// under its own name; a copy that cannot be written leaves the save where it is.
void keepSaveAside(SaveFile _file, const String& _name, const String& _failure)
{
    const String aside = _name + kAsideSuffix;
    sysLog("Savegame of another board size kept as " + aside + ": " + _failure);
    sysLogFailuresOf([&] {
        ENGINE_TRY
            std::vector<char> bytes(size_t(_file->getSize()));
            _file->seek(0, SEEK_FROM_BEGIN);
            if (_file->read(bytes.data(), ULong(bytes.size())) != ULong(bytes.size()))
                throw String("Savegame " + _name + " can't be read again.");
            _file.reset();
            cFileManager* files = cFileManager::getInstance();
            files->writeWholeFile(aside, bytes.data(), ULong(bytes.size()));
            files->deleteFile(_name);
        ENGINE_CATCH("void keepSaveAside(SaveFile _file, const String& _name, const String& _failure)")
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
        // the previous save, and the player's save that called us goes on.
        sysLogFailuresOf([&] { files->writeWholeFile(name, record.bytes.data(), ULong(record.bytes.size())); });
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
            keepSaveAside(std::move(file), name, failure);
            return false;
        }
        sysLog("Savegame corrupted: " + failure);
        file.reset();
        deleteSaveFile();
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
