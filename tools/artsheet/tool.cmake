# The sheet rasterises pictures as the game does, with the app's SDL_image loader.
target_link_libraries(${name} PRIVATE appcore)
