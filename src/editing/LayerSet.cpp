/*
 * Builds the bit set by OR-ing the bit of each layer the processor's map lists for the mode.
 */
#include "editing/LayerSet.h"

#include "processor/compile/SectionBank.h"

int LayerSet::mixedByMode (int outputLayerMode)
{
    int set = 0;
    for (auto layer : layersOfMode (outputLayerMode))
        set |= of (layer);
    return set;
}
