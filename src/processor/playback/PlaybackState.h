#pragma once

/** Everything the audio thread keeps while playing: the plain records, the playhead snapshot, the
    preview hand-over and the section transport. Fields another thread reads without a lock are atomics
    with relaxed ordering unless stated; everything else belongs to the audio thread and to the host
    callbacks prepareToPlay and releaseResources, which never run beside processBlock. */
#include "processor/playback/PlaybackRecords.h"
#include "processor/playback/PreviewBuffer.h"
#include "processor/playback/SectionTransport.h"
#include "processor/playback/TransportSnapshot.h"
