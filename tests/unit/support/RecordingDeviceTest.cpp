// The recording device itself: what the long headless run relies on.

#include "unit/support/RecordingDevice.h"

#include <gtest/gtest.h>

using namespace TestSupport;

TEST(RecordingDeviceTest, ADeletedStateBlockSlotIsTakenAgainWithTheNewState)
{
    RecordingDevice device;
    ULong kept = 0, dropped = 0;
    device.setRenderState(RS_FILLMODE, FILL_WIREFRAME);
    ASSERT_EQ(device.createStateBlock(SBT_ALL, kept), DR_OK);
    // Blocks made and dropped frame after frame must not grow the table.
    for (int frame = 0; frame < 100; ++frame) {
        device.setRenderState(RS_FILLMODE, frame % 2 ? FILL_SOLID : FILL_POINT);
        ASSERT_EQ(device.createStateBlock(SBT_ALL, dropped), DR_OK);
        ASSERT_EQ(device.deleteStateBlock(dropped), DR_OK);
    }
    EXPECT_EQ(device.stateBlockSlots(), 2u);

    device.setRenderState(RS_FILLMODE, FILL_POINT);
    ULong reused = 0;
    ASSERT_EQ(device.createStateBlock(SBT_ALL, reused), DR_OK);
    EXPECT_EQ(reused, dropped) << "the free slot is taken before the table grows";
    device.setRenderState(RS_FILLMODE, FILL_SOLID);
    ASSERT_EQ(device.applyStateBlock(reused), DR_OK);
    EXPECT_EQ(device.state.renderStates[RS_FILLMODE], ULong(FILL_POINT)) << "the reused slot holds the new state";
    ASSERT_EQ(device.applyStateBlock(kept), DR_OK);
    EXPECT_EQ(device.state.renderStates[RS_FILLMODE], ULong(FILL_WIREFRAME)) << "the live block is untouched";
}

TEST(RecordingDeviceTest, CallsAreKeptOnlyWhileRecording)
{
    RecordingDevice device;
    device.present();
    device.recordCalls = false;
    device.present();
    EXPECT_EQ(device.count("present"), 1u);
}

TEST(RecordingDeviceTest, ABufferHoldsOnlyWhatItWasSentSinceItsLastDiscard)
{
    // What a test may take as reaching the device: bytes an unlock reported
    // written, not all the memory the lock handed out.
    RecordingDevice device;
    iIndexBuffer* buffer = nullptr;
    ASSERT_EQ(device.createIndexBuffer(64, 0, 0, 0, buffer), DR_OK);
    Byte* data = nullptr;
    ASSERT_EQ(buffer->lock(0, 0, data, LOCK_DISCARD), DR_OK);
    buffer->unlockWritten(12);
    EXPECT_EQ(bufferSentBytes(buffer), 12u);
    ASSERT_EQ(buffer->lock(16, 8, data, 0), DR_OK);
    buffer->unlock();
    EXPECT_EQ(bufferSentBytes(buffer), 24u) << "a lock that keeps the contents adds to them";
    ASSERT_EQ(buffer->lock(0, 0, data, LOCK_DISCARD), DR_OK);
    buffer->unlockWritten(0);
    EXPECT_EQ(bufferSentBytes(buffer), 0u) << "a discarding lock threw the contents away";
    buffer->release();
}
