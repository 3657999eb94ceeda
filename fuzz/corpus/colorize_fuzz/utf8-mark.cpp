char* s = "я例"; /* é */x
