// The test programs under node see the environment they are started with (ctest sets
// SDL_AUDIODRIVER=dummy and SDL_VIDEODRIVER=dummy), as a desktop program would.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  for (var name in process.env) ENV[name] = process.env[name];
});
