// undo.cc -- a generic undo/redo stack of compound actions.
//
// An action has an apply list and a revert list of steps (a C callback
// with a value, a command with the words of a value, or a script);
// separators on the undo stack mark where one compound action ends.
// `depth` counts the compound actions; `maxdepth` bounds it.

#include "text/zuTextInt.h"

namespace {

// Undo and redo are two linked stacks whose actions each carry an apply list and a revert list.
// New actions go on the undo stack and empty the redo stack; a separator then closes the group,
// and only closing it adds to `depth`. ZuUndoRevert and ZuUndoApply move one group across, running
// each action's steps and keeping the same atom, so it can go back and forth. Atoms belong to the
// stack they are on and are freed with it.
void FreeSubAtoms(ZuUndoSubAtom *subAtomPtr) {
    while (subAtomPtr) {
        ZuUndoSubAtom *nextPtr = subAtomPtr->next;
        // Drops the reference taken when the step was made; clientData is not freed here, so its
        // lifetime is the caller's concern.
        if (subAtomPtr->action) Tcl_DecrRefCount(subAtomPtr->action);
        ZuFree(subAtomPtr);
        subAtomPtr = nextPtr;
    }
}

// Does not follow atomPtr->next, so the atom must already be off its stack.
void FreeAtom(ZuUndoAtom *atomPtr) {
    FreeSubAtoms(atomPtr->apply);
    FreeSubAtoms(atomPtr->revert);
    ZuFree(atomPtr);
}

ZuUndoAtom *NewAtom(ZuUndoAtomType type) {
    auto *atomPtr = ZuAlloc<ZuUndoAtom>();
    atomPtr->type = type;
    atomPtr->apply = nullptr;
    atomPtr->revert = nullptr;
    atomPtr->next = nullptr;
    return atomPtr;
}

// EvaluateActionList --
//   Runs the steps in order, stopping at the first that fails.
int EvaluateActionList(Tcl_Interp *interp, ZuUndoSubAtom *action) {
    int result = TCL_OK;
    // An empty list runs nothing and gives TCL_OK.
    for (; action && result == TCL_OK; action = action->next) {
        if (action->funcPtr) {
            result = action->funcPtr(interp, action->clientData, action->action);
        } else if (action->command) {
            // The name is looked up at run time, so a command renamed since the step was recorded
            // is still found. With command .t and the value "insert 1.0 x" the list evaluated is
            // "::.t insert 1.0 x".
            Tcl_Obj *cmdNameObj = Tcl_NewObj();
            Tcl_GetCommandFullName(interp, action->command, cmdNameObj);
            Tcl_Obj *evalObj = Tcl_NewListObj(1, &cmdNameObj);
            // Holds the list through the evaluation; releasing it also releases the name object,
            // which only the list refers to.
            Tcl_IncrRefCount(evalObj);
            if (action->action) Tcl_ListObjAppendList(nullptr, evalObj, action->action);
            result = Tcl_EvalObjEx(interp, evalObj, TCL_EVAL_GLOBAL);
            Tcl_DecrRefCount(evalObj);
        } else {
            result = Tcl_EvalObjEx(interp, action->action, TCL_EVAL_GLOBAL);
        }
    }
    return result;
}

}  // namespace

// A stack holds a compound action to take when its top, once one
// separator there is passed, is an action.
bool ZuUndoHasAction(const ZuUndoAtom *stack) {
    if (stack && stack->type == ZU_UNDO_SEPARATOR) stack = stack->next;
    return stack && stack->type == ZU_UNDO_ACTION;
}

void ZuUndoPushStack(ZuUndoAtom **stack, ZuUndoAtom *elem) {
    elem->next = *stack;
    *stack = elem;
}

// The caller owns the popped atom, whose next pointer is left stale until it is pushed again.
// Returns NULL on an empty stack.
ZuUndoAtom *ZuUndoPopStack(ZuUndoAtom **stack) {
    ZuUndoAtom *elem = *stack;
    if (elem) *stack = elem->next;
    return elem;
}

int ZuUndoInsertSeparator(ZuUndoAtom **stack) {
    // Separators never stand at the bottom of an empty stack or side by side, which lets
    // ZuUndoHasAction skip just one. The result tells the caller whether a group was really
    // closed.
    if (*stack == nullptr || (*stack)->type == ZU_UNDO_SEPARATOR) return 0;
    ZuUndoPushStack(stack, NewAtom(ZU_UNDO_SEPARATOR));
    return 1;
}

void ZuUndoClearStack(ZuUndoAtom **stack) {
    while (ZuUndoAtom *elem = ZuUndoPopStack(stack)) FreeAtom(elem);
}

ZuUndoRedoStack *ZuUndoInitStack(Tcl_Interp *interp, int maxdepth) {
    auto *stack = ZuAlloc<ZuUndoRedoStack>();
    stack->undoStack = nullptr;
    stack->redoStack = nullptr;
    // Only the pointer is kept, with no hold on the interpreter, so it must outlive any undo or
    // redo.
    stack->interp = interp;
    stack->maxdepth = maxdepth;
    stack->depth = 0;
    return stack;
}

void ZuUndoSetDepth(ZuUndoRedoStack *stack, int maxdepth) {
    stack->maxdepth = maxdepth;
    // Zero or a negative maxdepth means no limit.
    if (maxdepth <= 0 || maxdepth >= stack->depth) return;
    // Keep the newest maxdepth compound actions.
    int sepNumber = 0;
    ZuUndoAtom *prevPtr = nullptr;
    ZuUndoAtom *elem = stack->undoStack;
    for (; elem; prevPtr = elem, elem = elem->next) {
        // The newest group is on top, each under its separator. With maxdepth 2 and three closed
        // groups, the third separator stops the walk, and it and everything older are cut off.
        if (elem->type == ZU_UNDO_SEPARATOR && ++sepNumber > maxdepth) break;
    }
    if (elem) {
        if (prevPtr) {
            prevPtr->next = nullptr;
        } else {
            stack->undoStack = nullptr;
        }
        // elem is now the head of the detached tail, so this frees just the old groups.
        ZuUndoClearStack(&elem);
    }
    stack->depth = maxdepth;
}

void ZuUndoClearStacks(ZuUndoRedoStack *stack) {
    ZuUndoClearStack(&stack->undoStack);
    ZuUndoClearStack(&stack->redoStack);
    stack->depth = 0;
}

void ZuUndoFreeStack(ZuUndoRedoStack *stack) {
    ZuUndoClearStacks(stack);
    ZuFree(stack);
}

void ZuUndoInsertUndoSeparator(ZuUndoRedoStack *stack) {
    if (ZuUndoInsertSeparator(&stack->undoStack)) {
        stack->depth++;
        // Reapplies the limit now that depth has grown, dropping the oldest group if needed.
        ZuUndoSetDepth(stack, stack->maxdepth);
    }
}

// Takes ownership of both lists. The action joins the open group on top and is not counted in
// depth until a separator closes it.
void ZuUndoPushAction(ZuUndoRedoStack *stack, ZuUndoSubAtom *apply, ZuUndoSubAtom *revert) {
    ZuUndoAtom *atomPtr = NewAtom(ZU_UNDO_ACTION);
    atomPtr->apply = apply;
    atomPtr->revert = revert;
    ZuUndoPushStack(&stack->undoStack, atomPtr);
    // What was undone no longer fits the changed content, so it cannot be redone.
    ZuUndoClearStack(&stack->redoStack);
}

namespace {

ZuUndoSubAtom *AppendSubAtom(ZuUndoSubAtom *atomPtr, ZuUndoSubAtom *subAtomList) {
    if (subAtomList) {
        while (subAtomList->next) subAtomList = subAtomList->next;
        subAtomList->next = atomPtr;
    }
    // Returns the new step, not the head of the list: the caller must keep the first step made and
    // hand that one to ZuUndoPushAction.
    return atomPtr;
}

}  // namespace

ZuUndoSubAtom *ZuUndoMakeSubAtom(ZuUndoProc *funcPtr, ClientData clientData, Tcl_Obj *actionScript,
                                 ZuUndoSubAtom *subAtomList) {
    if (funcPtr == nullptr) Tcl_Panic("NULL funcPtr in ZuUndoMakeSubAtom");
    auto *atomPtr = ZuAlloc<ZuUndoSubAtom>();
    atomPtr->command = nullptr;
    atomPtr->funcPtr = funcPtr;
    atomPtr->clientData = clientData;
    atomPtr->action = actionScript;
    if (actionScript) Tcl_IncrRefCount(actionScript);
    atomPtr->next = nullptr;
    return AppendSubAtom(atomPtr, subAtomList);
}

ZuUndoSubAtom *ZuUndoMakeCmdSubAtom(Tcl_Command command, Tcl_Obj *actionScript,
                                    ZuUndoSubAtom *subAtomList) {
    // Without a command the value itself is run as a script, so one of the two must be given.
    if (command == nullptr && actionScript == nullptr) {
        Tcl_Panic("NULL command and actionScript in ZuUndoMakeCmdSubAtom");
    }
    auto *atomPtr = ZuAlloc<ZuUndoSubAtom>();
    atomPtr->command = command;
    atomPtr->funcPtr = nullptr;
    atomPtr->clientData = nullptr;
    atomPtr->action = actionScript;
    if (actionScript) Tcl_IncrRefCount(actionScript);
    atomPtr->next = nullptr;
    return AppendSubAtom(atomPtr, subAtomList);
}

// ZuUndoRevert / ZuUndoApply --
//   Take back (do again) the newest compound action. TCL_ERROR when there
//   is none, with the stacks and depth as they were.
int ZuUndoRevert(ZuUndoRedoStack *stack) {
    if (!ZuUndoHasAction(stack->undoStack)) return TCL_ERROR;
    // Closes a group still open, which also counts it, so that the pop below finds a separator and
    // the decrement at the end balances.
    ZuUndoInsertUndoSeparator(stack);
    ZuUndoInsertSeparator(&stack->redoStack);
    FreeAtom(ZuUndoPopStack(&stack->undoStack));  // the separator on top
    int result = TCL_OK;
    ZuUndoAtom *elem = ZuUndoPopStack(&stack->undoStack);
    while (elem && elem->type == ZU_UNDO_ACTION) {
        if (result == TCL_OK) result = EvaluateActionList(stack->interp, elem->revert);
        // Reverting runs newest first, so the oldest action ends on top of the redo stack and is
        // applied first on redo.
        ZuUndoPushStack(&stack->redoStack, elem);
        if (result != TCL_OK) {
            // The failed action has already moved to the redo stack, so it must not be pushed back
            // below. The rest of its group stays on the undo stack.
            elem = nullptr;
            break;
        }
        elem = ZuUndoPopStack(&stack->undoStack);
    }
    // This is the separator closing the next older group; it was popped only to find the end of
    // this one.
    if (elem) ZuUndoPushStack(&stack->undoStack, elem);
    ZuUndoInsertSeparator(&stack->redoStack);
    stack->depth--;
    return result;
}

int ZuUndoApply(ZuUndoRedoStack *stack) {
    if (!ZuUndoHasAction(stack->redoStack)) return TCL_ERROR;
    ZuUndoInsertUndoSeparator(stack);
    ZuUndoAtom *elem = ZuUndoPopStack(&stack->redoStack);
    if (elem->type == ZU_UNDO_SEPARATOR) {
        FreeAtom(elem);
        // Cannot be NULL, since ZuUndoHasAction saw an action beneath the separator.
        elem = ZuUndoPopStack(&stack->redoStack);
    }
    int result = TCL_OK;
    while (elem && elem->type == ZU_UNDO_ACTION) {
        if (result == TCL_OK) result = EvaluateActionList(stack->interp, elem->apply);
        ZuUndoPushStack(&stack->undoStack, elem);
        if (result != TCL_OK) {
            elem = nullptr;
            break;
        }
        elem = ZuUndoPopStack(&stack->redoStack);
    }
    if (elem) ZuUndoPushStack(&stack->redoStack, elem);
    // Closes the redone group, which raises depth again and applies maxdepth.
    ZuUndoInsertUndoSeparator(stack);
    return result;
}
