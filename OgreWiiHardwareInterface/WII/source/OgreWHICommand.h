// The commands a "whi" program compiles to: each holds the parameters of one statement and
// issues its GX calls. Static ones run once into the program's display list; dynamic ones
// (with variables, or of a kind that always is) run at every bind with the current values.
#pragma once

#include "OgreGXCommand.h"

#include <OgreAny.h>

#include <vector>

namespace Ogre
{
class WHICommand : public GXCommand
{
public:
    // A parameter that takes the current value of a program variable at every run.
    struct DynParam
    {
        int isFloat;       // read from the float buffer, else from the int buffer
        uint8 paramIdx;    // position in the parameters
        unsigned long idx; // index in the buffer
    };
    typedef std::vector<Any> ParamList;
    typedef std::vector<DynParam> LookupList;

    WHICommand(ParamList params, LookupList lookups);
    // Applies the lookups, then the GX calls.
    void execute() override;
    virtual bool isDynamic() const { return !mDynLookup.empty(); }

    const ParamList& getParams() const { return mParams; }
    const LookupList& getLookups() const { return mDynLookup; }

protected:
    virtual void executeImpl() = 0;
    // Typed reads; a value of the other kind throws the engine's bad-cast exception.
    int i(size_t n) const { return any_cast<int>(mParams[n]); }
    float f(size_t n) const { return any_cast<float>(mParams[n]); }
    // Whether the command has the parameters it reads: fatal in the debug configuration,
    // and the command issues nothing in release.
    bool countIs(size_t n, const char* assertion) const;

    ParamList mParams;
    LookupList mDynLookup;
};

#define QRO_WHI_COMMAND(Name, always)                                                                        \
    class Name : public WHICommand                                                                           \
    {                                                                                                        \
    public:                                                                                                  \
        using WHICommand::WHICommand;                                                                        \
        bool isDynamic() const override { return always || WHICommand::isDynamic(); }                        \
                                                                                                             \
    protected:                                                                                               \
        void executeImpl() override;                                                                         \
    }

QRO_WHI_COMMAND(WHITEVColorParamCommand, false);
QRO_WHI_COMMAND(WHITEVAlphaParamCommand, false);
QRO_WHI_COMMAND(WHITEVColorOpCommand, false);
QRO_WHI_COMMAND(WHITEVAlphaOpCommand, false);
QRO_WHI_COMMAND(WHITEVOrderCommand, true);
QRO_WHI_COMMAND(WHITEVSwapCommand, false);
QRO_WHI_COMMAND(WHITEVIndirectOnCommand, false);
QRO_WHI_COMMAND(WHITEVIndirectOffCommand, false);
QRO_WHI_COMMAND(WHITEVKonstColorSelectCommand, true);
QRO_WHI_COMMAND(WHITEVKonstAlphaSelectCommand, true);
QRO_WHI_COMMAND(WHICoordGenCommand, true);
QRO_WHI_COMMAND(WHITexMtxCommand, false);
QRO_WHI_COMMAND(WHIIndirectCommand, true);
QRO_WHI_COMMAND(WHIIndirectMtxCommand, false);
QRO_WHI_COMMAND(WHIRegisterCommand, false);
QRO_WHI_COMMAND(WHIKonstRegisterCommand, true);
QRO_WHI_COMMAND(WHIDitherCommand, true);
QRO_WHI_COMMAND(WHIGenModeCommand, true);

#undef QRO_WHI_COMMAND

// Calls the program's display list of static commands. The list belongs to the program.
class WHIDisplayListCommand : public GXCommand
{
public:
    WHIDisplayListCommand(void* list, unsigned long size) : mpDisplayList(list), mDisplayListSize(size) {}
    void execute() override;

private:
    void* mpDisplayList;
    unsigned long mDisplayListSize;
};

// Runs the program's bind-time commands in order with its own lookup buffers.
class WHIContainerCommand : public GXCommand
{
public:
    explicit WHIContainerCommand(std::vector<GXCommand*>* commands) : mpCommandVector(commands) {}
    void execute() override;

private:
    std::vector<GXCommand*>* mpCommandVector;
};
} // namespace Ogre
