    /* Returns an engine routine, so its work can span several frames. */
    engine::Routine ReCheckGameTaskRoutine();
